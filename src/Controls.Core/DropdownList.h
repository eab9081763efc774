#pragma once
// The pop-up list of the drop-downs: rows 26 high, a subtle fill under the pointer and the light
// accent at 60 % behind the highlighted row. Rows are painted here; the colours come from the style
// sheet.
#include "Controls.Core/Popup.h"

#include <QColor>
#include <QListView>

namespace Lumo::Controls::Core {

class DropdownList final : public QListView {
    Q_OBJECT
    Q_PROPERTY(QColor ItemForeground MEMBER m_foreground WRITE SetItemForeground)
    Q_PROPERTY(QColor ItemPointerOverBackground MEMBER m_hover WRITE SetItemPointerOverBackground)
    Q_PROPERTY(QColor ItemSelectedBackground MEMBER m_selected WRITE SetItemSelectedBackground)

public:
    static constexpr int RowHeight = 26;
    static constexpr int MaxVisibleRows = 12;
    explicit DropdownList(QWidget* parent = nullptr);

    QColor ItemForeground() const { return m_foreground; }
    QColor ItemPointerOverBackground() const { return m_hover; }
    QColor ItemSelectedBackground() const { return m_selected; }
    void SetItemForeground(const QColor& c) { m_foreground = c; viewport()->update(); }
    void SetItemPointerOverBackground(const QColor& c) { m_hover = c; viewport()->update(); }
    void SetItemSelectedBackground(const QColor& c) { m_selected = c; viewport()->update(); }

    // Sizes the list to `width` and its rows (at most MaxVisibleRows, then it scrolls).
    void FitTo(int width);

private:
    QColor m_foreground, m_hover, m_selected;
};

// The pop-up frame holding the list.
class DropdownPopup final : public Popup {
    Q_OBJECT
public:
    explicit DropdownPopup(QWidget* placementTarget);
    DropdownList* List() const { return m_list; }

private:
    DropdownList* m_list;
};

} // namespace Lumo::Controls::Core
