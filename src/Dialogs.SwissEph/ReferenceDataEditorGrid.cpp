/*
 * Sizes the grid's columns to the viewport and passes on the moment a cell editor is prepared.
 * SetColumnWidths stores the width rules, and ApplyWidths turns them into pixels through
 * ComputeWidths, both at that point and after each resize. ComputeWidths is static and depends
 * only on its arguments.
 */
#include "Dialogs.SwissEph/ReferenceDataEditorGrid.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Lumo::Dialogs::SwissEph {

ReferenceDataEditorGrid::ReferenceDataEditorGrid(QWidget* parent) : ItemsEditorDataGrid(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Fixed stops the user from dragging the borders but still lets resizeSection work. Stretching
    // the last section would override its computed width.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The widths are applied at once by column position, so the model should already be set, as
// BuildEditorView does.
void ReferenceDataEditorGrid::SetColumnWidths(QVector<ColumnWidth> widths) {
    m_widths = std::move(widths);
    ApplyWidths();
}

// Example: 500 available, a fixed column of 100, star 1 with minimum 50 and star 3 with minimum
// 320. The room is 400, so the shares are 100 and 300; the second is pinned at 320, the first gets
// the remaining 80, and the result is 100, 80, 320.
QVector<int> ReferenceDataEditorGrid::ComputeWidths(const QVector<ColumnWidth>& widths, int available) {
    QVector<int> result(widths.size(), 0);
    int fixed = 0;
    for (const auto& width : widths)
        if (width.Star <= 0) fixed += std::max(width.FixedWidth, width.MinWidth);
    // Columns whose share falls below their minimum take the minimum; the others share the rest.
    QVector<bool> pinned(widths.size(), false);
    // Never negative. When fixed widths and minimums exceed the viewport, the total does too, and
    // the scroll bar covers the rest.
    const double room = std::max(0, available - fixed);
    double shares = 0;
    double left = room;
    auto tally = [&] {
        shares = 0;
        left = room;
        for (int i = 0; i < widths.size(); ++i) {
            if (widths[i].Star <= 0) continue;
            if (pinned[i])
                left -= widths[i].MinWidth;
            else
                shares += widths[i].Star;
        }
    };
    // Pinning a column takes more than its share, which shrinks the others' shares, so the test
    // repeats until a pass pins nothing. That last pass leaves left and shares matching the final
    // pinned set.
    for (bool changed = true; changed;) {
        changed = false;
        tally();
        for (int i = 0; i < widths.size(); ++i) {
            if (widths[i].Star <= 0 || pinned[i]) continue;
            if (shares <= 0 || left * widths[i].Star / shares < widths[i].MinWidth) {
                pinned[i] = true;
                changed = true;
            }
        }
    }
    // Stays -1 when no column is left to share, and spare width then remains empty. Otherwise
    // three equal columns in 100 pixels get 33, 33 and 34.
    int lastShared = -1;
    int used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i].Star <= 0) {
            result[i] = std::max(widths[i].FixedWidth, widths[i].MinWidth);
        } else if (pinned[i]) {
            result[i] = widths[i].MinWidth;
        } else {
            result[i] = static_cast<int>(std::floor(left * widths[i].Star / shares));
            lastShared = i;
        }
        used += result[i];
    }
    // The pixels the rounding left over go to the last shared column, so the columns meet the edge.
    if (lastShared >= 0 && used < available) result[lastShared] += available - used;
    return result;
}

void ReferenceDataEditorGrid::ApplyWidths() {
    // A resize can arrive before any widths are set.
    if (m_widths.isEmpty()) return;
    const QVector<int> sizes = ComputeWidths(m_widths, viewport()->width());
    for (int i = 0; i < sizes.size(); ++i) horizontalHeader()->resizeSection(i, sizes[i]);
}

void ReferenceDataEditorGrid::resizeEvent(QResizeEvent* event) {
    ItemsEditorDataGrid::resizeEvent(event);
    ApplyWidths();
}

void ReferenceDataEditorGrid::OnPreparingCellForEdit(QWidget* editor) {
    ItemsEditorDataGrid::OnPreparingCellForEdit(editor);
    // The column comes from the current index, so the cell being edited must be the current one.
    emit PreparingCellForEdit(editor, currentIndex().column());
}

} // namespace Lumo::Dialogs::SwissEph
