/*
 * Rebuilds the rows of a body list and copies choices between those rows and plain body vectors,
 * matching by body number alone. Repopulating reads the old selection out of the rows before it
 * drops them. The other two methods run in opposite directions, from bodies to rows and from rows
 * to bodies.
 */
#include "Controls.SwissEph/CollectionManagers/SelectableBodiesManager.h"

#include <algorithm>
#include <memory>

namespace Lumo::Controls::SwissEph::CollectionManagers {

namespace {
std::shared_ptr<ViewModels::SelectableBody> FirstRowOf(const ISelectableBodiesManager::Rows& rows, std::int32_t nbr) {
    for (const auto& row : rows)
        if (row && row->Body().Nbr == nbr) return row;
    return nullptr;
}
} // namespace

void SelectableBodiesManager::PopulateSelectableBodies(Rows& rows, const std::vector<SwissEphemeris::Body>& bodies) {
    // Saved before the rows are cleared, since the selection is held in the rows themselves.
    std::vector<std::int32_t> previous;
    for (const auto& row : rows)
        if (row && row->IsSelected()) previous.push_back(row->Body().Nbr);
    const auto wasSelected = [&previous](std::int32_t nbr) {
        return std::find(previous.begin(), previous.end(), nbr) != previous.end();
    };

    rows.Clear();
    for (const auto& body : bodies) {
        auto row = std::make_shared<ViewModels::SelectableBody>(body);
        if (wasSelected(body.Nbr)) row->SetIsSelected(true);
        rows.Add(std::move(row));
    }

    // The Sun and the Earth stand in for each other when the frame moves between the Earth and
    // the Sun as centre.
    std::shared_ptr<ViewModels::SelectableBody> standIn;
    // Tests the old selection, not the new rows: with 0 selected before and 14 but not 0 offered
    // now, row 14 becomes selected. A selected Sun takes the first branch even if no Earth row
    // exists.
    if (wasSelected(SunNbr))
        standIn = FirstRowOf(rows, EarthNbr);
    else if (wasSelected(EarthNbr))
        standIn = FirstRowOf(rows, SunNbr);
    if (standIn) standIn->SetIsSelected(true);
}

void SelectableBodiesManager::AssignBodySelections(const std::vector<SwissEphemeris::Body>& bodies, Rows& rows) {
    for (const auto& body : bodies)
        if (auto row = FirstRowOf(rows, body.Nbr)) row->SetIsSelected(true);
}

void SelectableBodiesManager::UpdateSelectedBodies(const Rows& rows, std::vector<SwissEphemeris::Body>& modelList) {
    modelList.clear();
    for (const auto& row : rows)
        if (row && row->IsSelected()) modelList.push_back(row->Body());
}

} // namespace Lumo::Controls::SwissEph::CollectionManagers
