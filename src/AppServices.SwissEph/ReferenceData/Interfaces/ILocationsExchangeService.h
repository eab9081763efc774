/*
 * Binds the CSV exchange contract to Location without adding members; virtual inheritance lets
 * implementing classes share that one base.
 */
#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICsvExchangeService.h"
#include "SwissEphemeris/Location.h"

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

class ILocationsExchangeService : public virtual ICsvExchangeService<SwissEphemeris::Location> {};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
