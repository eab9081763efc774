/*
 * Centres a row by making Qt's minimal scrolling stop in the right place. CenterOnItem first
 * brings the row on screen so that TryMeasure can read the heights around it, then
 * CenteringAnchorOffset picks an anchor row, and a scroll from the far end to that anchor leaves
 * the target near the middle. BringOnScreen is the step used for all these moves, and
 * DisplayedRows is the single source of row positions for both the check and the measurement.
 */
#include "Controls.Core/DataGridScrolling.h"

#include "Common/Exceptions.h"
#include "Controls.Core/DataGridItems.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

#include <cmath>

namespace Lumo::Controls::Core {

QString DataGridScrolling::Measurement::ToString() const {
    QStringList heights;
    for (double h : OutwardHeights) heights << QString::number(h);
    return QStringLiteral("Measurement { ViewportHeight = %1, TargetHeight = %2, Step = %3, OutwardHeights = [%4] }")
        .arg(ViewportHeight)
        .arg(TargetHeight)
        .arg(Step)
        .arg(heights.join(QStringLiteral(", ")));
}

void DataGridScrolling::CenterOnItem(QTableView* grid, const QVariant& item) {
    if (!grid) throw ArgumentNullException("Value cannot be null.", "grid");
    if (!item.isValid()) throw ArgumentNullException("Value cannot be null.", "item");
    const auto* model = grid->model();
    if (!model) return;
    const int index = DataGridItems::IndexOf(model, item);
    if (index < 0) return;
    const int count = model->rowCount();
    BringOnScreen(*grid, index);
    const auto measurement = TryMeasure(*grid, index, count);
    if (!measurement) return;
    const int k = CenteringAnchorOffset(measurement->TargetHeight, measurement->ViewportHeight,
                                        &measurement->OutwardHeights);
    if (k <= 0) return;
    // Starting from the far end fixes the edge at which the anchor stops. With Step +1 the view
    // comes from row 0, so the anchor halts at the bottom edge and the target lies k rows above
    // it. The last call only moves the view if the target is not fully shown.
    BringOnScreen(*grid, measurement->Step > 0 ? 0 : count - 1);
    BringOnScreen(*grid, index + measurement->Step * k);
    BringOnScreen(*grid, index);
}

void DataGridScrolling::BringOnScreen(QTableView& grid, int index) {
    const auto* model = grid.model();
    if (!model || index < 0 || index >= model->rowCount()) return;
    const int count = model->rowCount();
    for (int attempt = 0; attempt < 3; ++attempt) {
        grid.scrollTo(model->index(index, 0), QAbstractItemView::EnsureVisible);
        // Layout requests waiting for the grid are delivered now, so that the check below measures
        // the rows after them.
        QCoreApplication::sendPostedEvents(&grid, QEvent::LayoutRequest);
        grid.viewport()->updateGeometry();
        if (IsFullyDisplayed(grid, index, count)) return;
    }
}

std::vector<DataGridScrolling::DisplayedRow> DataGridScrolling::DisplayedRows(const QTableView& grid, int count) {
    std::vector<DisplayedRow> rows;
    const double height = grid.viewport()->height();
    // rowAt gives -1 when no row lies at the top edge; the walk then starts at row 0.
    const int first = std::max(grid.rowAt(0), 0);
    for (int row = first; row < count; ++row) {
        if (grid.isRowHidden(row)) continue;
        const double top = grid.rowViewportPosition(row);
        const double h = grid.rowHeight(row);
        if (top >= height) break;
        if (top + h > 0) rows.push_back({row, top, h});
    }
    return rows;
}

bool DataGridScrolling::IsFullyDisplayed(const QTableView& grid, int index, int count) {
    const double height = grid.viewport()->height();
    for (const auto& row : DisplayedRows(grid, count)) {
        // Half a pixel of slack at both edges. A row taller than the viewport does not pass, so
        // BringOnScreen uses up its three tries on it.
        if (row.Index == index) return row.Top >= -0.5 && row.Top + row.Height <= height + 0.5;
    }
    return false;
}

std::optional<DataGridScrolling::Measurement> DataGridScrolling::TryMeasure(const QTableView& grid, int index, int count) {
    const double viewport = grid.viewport()->height();
    const auto rows = DisplayedRows(grid, count);
    std::size_t p = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Index == index) {
            p = i;
            break;
        }
    }
    if (p == rows.size()) return std::nullopt;
    const double target = rows[p].Height;
    // A target that fills the viewport has no room to be centred in.
    if (viewport <= target) return std::nullopt;
    const double above = rows[p].Top;
    const double below = viewport - (above + target);
    Measurement m{viewport, target, 1, {}};
    // The side with more room is measured, since the anchor has to lie there; equal room counts as
    // downwards.
    if (above <= below) {
        for (std::size_t i = p + 1; i < rows.size(); ++i) m.OutwardHeights.push_back(rows[i].Height);
    } else {
        m.Step = -1;
        // Counts from p - 1 down to 0, nearest row first; the test before the decrement keeps the
        // unsigned index from wrapping when p is 0.
        for (std::size_t i = p; i-- > 0;) m.OutwardHeights.push_back(rows[i].Height);
    }
    return m;
}

int DataGridScrolling::CenteringAnchorOffset(double targetHeight, double viewportHeight,
                                             const std::vector<double>* outwardHeights) {
    if (!outwardHeights) throw ArgumentNullException("Value cannot be null.", "outwardHeights");
    double reach = targetHeight / 2;
    const double half = viewportHeight / 2;
    int k = 0;
    for (double h : *outwardHeights) {
        // Stops once another row would bring the reach no closer to half the viewport; a tie keeps
        // the smaller count. With a target of 20, rows of 20 and a viewport of 200, the reach
        // grows 10, 30, 50, 70, 90; 110 is as far from 100 as 90 is, so k is 4.
        if (std::abs(reach + h - half) >= std::abs(reach - half)) break;
        ++k;
        reach += h;
    }
    return k;
}

} // namespace Lumo::Controls::Core
