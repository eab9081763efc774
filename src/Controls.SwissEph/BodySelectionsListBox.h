#pragma once
// The inner list of the grouped body list: rows 26 high whose fills (pointer over, highlighted) it
// paints itself from the colours the style sheet gives (the highlight at 60 % of its colour).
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

private:
    QColor m_hover, m_selected;
};

} // namespace Lumo::Controls::SwissEph
