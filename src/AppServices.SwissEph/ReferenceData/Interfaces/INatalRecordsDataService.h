#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICollectionDataService.h"
#include "SwissEphemeris/NatalRecord.h"

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

// The shared collection of saved birth and founding moments ("NatalRecords.json").
class INatalRecordsDataService : public virtual ICollectionDataService<SwissEphemeris::NatalRecord> {};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
