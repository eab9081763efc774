#pragma once
// Equal palettes drawn as one.
//
// Qt's Fusion style caches the pictures of the parts it draws (scroll-bar grooves and handles,
// arrows, button panels) in the application's pixmap cache under a name made from the style option,
// its palette's cache key among it. Every widget holds its own copy of the palette, with a cache key
// of its own even when every colour is the same, so each new window's scroll bars miss the cache and
// file new names. Qt 6.4 never forgets a name once its picture has been evicted or the cache cleared:
// every chart window opened and closed left its names behind, small blocks spread over the heap that
// kept whole pages of the freed window resident. Drawing with the first equal palette seen instead
// keeps one name per look: the pictures are found again and no name is added.
#include <QPalette>
#include <QScrollBar>

class QAbstractScrollArea;

namespace Lumo::Controls::Core {

// The palette equal to `palette` (every colour and brush of every group) that was asked for before,
// or `palette` itself when none is known; a few of the most recent are kept. UI thread only.
QPalette SharedStylePalette(const QPalette& palette);

// A scroll bar that hands its style the shared palette equal to its own.
class SharedPaletteScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit SharedPaletteScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;
};

// Gives `area` scroll bars that draw with the shared palette. Call it before anything holds on to the
// area's scroll bars: the ones it had are replaced (and deleted).
void UseSharedPaletteScrollBars(QAbstractScrollArea& area);

} // namespace Lumo::Controls::Core
