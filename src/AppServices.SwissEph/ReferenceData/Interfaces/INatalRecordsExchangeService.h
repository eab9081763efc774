/*
 * Binds the CSV exchange contract to NatalRecord without adding members; virtual inheritance lets
 * implementing classes share that one base.
 */
#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICsvExchangeService.h"
#include "SwissEphemeris/NatalRecord.h"

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

class INatalRecordsExchangeService : public virtual ICsvExchangeService<SwissEphemeris::NatalRecord> {};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
