#pragma once
// Scrolls a grid so that a given row ends up near the vertical centre of the rows area, with rows of
// any height. Qt's own scroll-into-view stops as soon as a row is fully shown, at the viewport's edge;
// scrolling first to the far end and then to an anchor row a measured number of rows beyond the
// target leaves the target near the centre.
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QTableView;

namespace Lumo::Controls::Core {

class DataGridScrolling {
public:
    DataGridScrolling() = delete;

    // One measurement of the displayed rows around a target row (device-independent pixels).
    struct Measurement {
        double ViewportHeight = 0;  // height of the rows area
        double TargetHeight = 0;    // height of the target row
        int Step = 1;               // +1: rows counted downwards from the target; -1: upwards
        std::vector<double> OutwardHeights; // heights of the displayed rows beyond the target, nearest first
        bool operator==(const Measurement&) const = default;
        QString ToString() const;
    };

    // A displayed row: its index, its top relative to the rows area and its height.
    struct DisplayedRow {
        int Index = -1;
        double Top = 0;
        double Height = 0;
    };

    // Brings the row whose object (DataGridItems::RowItemRole) equals `item` near the centre.
    // A null grid or an invalid item is an ArgumentNullException; an item that is not in the grid
    // changes nothing.
    static void CenterOnItem(QTableView* grid, const QVariant& item);

    // Up to three tries of scroll-into-view and layout until row i is fully displayed.
    static void BringOnScreen(QTableView& grid, int index);
    static bool IsFullyDisplayed(const QTableView& grid, int index, int count);
    static std::vector<DisplayedRow> DisplayedRows(const QTableView& grid, int count);
    static std::optional<Measurement> TryMeasure(const QTableView& grid, int index, int count);
    // The number of rows between the target and the anchor row, chosen so that the distance from
    // the target's centre to the anchor's far edge comes closest to half the viewport. A null list
    // is an ArgumentNullException.
    static int CenteringAnchorOffset(double targetHeight, double viewportHeight, const std::vector<double>* outwardHeights);
};

} // namespace Lumo::Controls::Core
