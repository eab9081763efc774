#pragma once
// Builds the rows of a body list and writes the chosen bodies back into the chart's list.
#include "Controls.SwissEph/ViewModels/SelectableBody.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "SwissEphemeris/Body.h"

#include <vector>

namespace Lumo::Controls::SwissEph::CollectionManagers {

class ISelectableBodiesManager {
public:
    using Rows = PresentationServices::Collections::ObservantCollection<ViewModels::SelectableBody>;
    virtual ~ISelectableBodiesManager() = default;
    // Rebuilds `rows` from `bodies`, keeping the selection by body number; a selected Sun carries
    // over to the Earth, or else a selected Earth to the Sun.
    virtual void PopulateSelectableBodies(Rows& rows, const std::vector<SwissEphemeris::Body>& bodies) = 0;
    // Selects the first row of each body's number. Never deselects.
    virtual void AssignBodySelections(const std::vector<SwissEphemeris::Body>& bodies, Rows& rows) = 0;
    // The model list becomes the bodies of the selected rows, in row order.
    virtual void UpdateSelectedBodies(const Rows& rows, std::vector<SwissEphemeris::Body>& modelList) = 0;
};

class SelectableBodiesManager final : public ISelectableBodiesManager {
public:
    static constexpr std::int32_t SunNbr = 0;
    static constexpr std::int32_t EarthNbr = 14;

    void PopulateSelectableBodies(Rows& rows, const std::vector<SwissEphemeris::Body>& bodies) override;
    void AssignBodySelections(const std::vector<SwissEphemeris::Body>& bodies, Rows& rows) override;
    void UpdateSelectedBodies(const Rows& rows, std::vector<SwissEphemeris::Body>& modelList) override;
};

} // namespace Lumo::Controls::SwissEph::CollectionManagers
