#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICollectionDataService.h"
#include "SwissEphemeris/Location.h"

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

// The shared collection of saved places ("Locations.json").
class ILocationsDataService : public virtual ICollectionDataService<SwissEphemeris::Location> {};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
