#include "Controls.Core/SharedStylePalette.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QStyleOptionSlider>

#include <algorithm>
#include <vector>

namespace Lumo::Controls::Core {

namespace {

// A light and a dark palette, each perhaps with a variant or two; more would only mean a miss.
constexpr std::size_t SharedPaletteSlots = 8;

std::vector<QPalette>& SharedPalettes() {
    static std::vector<QPalette> palettes;
    return palettes;
}

} // namespace

QPalette SharedStylePalette(const QPalette& palette) {
    std::vector<QPalette>& palettes = SharedPalettes();
    const auto found = std::find_if(palettes.begin(), palettes.end(), [&](const QPalette& known) {
        return known.isCopyOf(palette) || known == palette;
    });
    if (found != palettes.end()) {
        // Most recent first, so that the palettes of a theme no longer in force are the ones let go.
        std::rotate(palettes.begin(), found, found + 1);
        return palettes.front();
    }
    if (palettes.size() == SharedPaletteSlots) palettes.pop_back();
    palettes.insert(palettes.begin(), palette);
    return palette;
}

SharedPaletteScrollBar::SharedPaletteScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void SharedPaletteScrollBar::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    option->palette = SharedStylePalette(option->palette);
}

void UseSharedPaletteScrollBars(QAbstractScrollArea& area) {
    auto* vertical = new SharedPaletteScrollBar(Qt::Vertical, &area);
    auto* horizontal = new SharedPaletteScrollBar(Qt::Horizontal, &area);
    area.setVerticalScrollBar(vertical);
    area.setHorizontalScrollBar(horizontal);
    // The scroll area connects a new bar to itself; an item view also follows its bars' actions and
    // values (fetching more rows at the end, hover under a still pointer) through connections it made
    // to the bars it was born with.
    if (qobject_cast<QAbstractItemView*>(&area)) {
        QObject::connect(vertical, SIGNAL(actionTriggered(int)), &area, SLOT(verticalScrollbarAction(int)),
                         Qt::UniqueConnection);
        QObject::connect(horizontal, SIGNAL(actionTriggered(int)), &area, SLOT(horizontalScrollbarAction(int)),
                         Qt::UniqueConnection);
        QObject::connect(vertical, SIGNAL(valueChanged(int)), &area, SLOT(verticalScrollbarValueChanged(int)),
                         Qt::UniqueConnection);
        QObject::connect(horizontal, SIGNAL(valueChanged(int)), &area, SLOT(horizontalScrollbarValueChanged(int)),
                         Qt::UniqueConnection);
    }
}

} // namespace Lumo::Controls::Core
