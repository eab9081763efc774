#pragma once
// The inner list of the grouped body list: rows 26 high whose fills (pointer over, highlighted) it
// paints itself from the colours the style sheet gives (the highlight at 60 % of its colour). The row
// that holds the keyboard focus shows the pointer-over fill while the focus was last moved by keys
// (Tab into the list, arrows), so a keyboard user sees where the focus is; the pointer hides it.
#include <QColor>
#include <QListWidget>

namespace Lumo::Controls::SwissEph {

class BodySelectionsListBox final : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ItemPointerOverBackground MEMBER m_hover)
    Q_PROPERTY(QColor ItemSelectedBackground MEMBER m_selected)

public:
    static constexpr int RowHeight = 26;
    explicit BodySelectionsListBox(QWidget* parent = nullptr);
    QColor ItemPointerOverBackground() const { return m_hover; }
    QColor ItemSelectedBackground() const { return m_selected; }
    // Whether the focused row shows the focus look: the list has the focus and it came by keys.
    bool IsFocusVisible() const { return m_focusVisible && hasFocus(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetFocusVisible(bool visible);

    QColor m_hover, m_selected;
    bool m_focusVisible = false;
};

} // namespace Lumo::Controls::SwissEph
