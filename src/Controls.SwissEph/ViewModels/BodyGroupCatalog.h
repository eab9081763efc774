#pragma once
// The heading of each body type in the grouped body list, and the groups' first expansion.
#include "Controls.SwissEph/ViewModels/SelectableBodyGroup.h"
#include "SwissEphemeris/BodyType.h"

#include <memory>
#include <string>

namespace Lumo::Controls::SwissEph::ViewModels {

class BodyGroupCatalog {
public:
    BodyGroupCatalog() = delete;

    // "Planets", "Diurnal Angles", ...; a value that is no member fails with an argument error.
    static std::string DisplayName(SwissEphemeris::BodyType groupType);

    // Expanded when this group holds a selected body; with nothing selected in the whole list, only
    // the planets start expanded.
    static std::shared_ptr<SelectableBodyGroup> CreateGroup(SwissEphemeris::BodyType groupType, bool groupHasSelection,
                                                            bool listHasSelection);
};

} // namespace Lumo::Controls::SwissEph::ViewModels
