#pragma once
// What the directed chart kinds share beyond their bases: the date part of a suggested file name, the
// default year limit of a directions list and a direction seen with the chart's own bodies.
#include "AppServices.SwissEph/ChartSettings.h"
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels::DirectedChartSupport {

// "yyyy-MM-dd" of the moment's calendar date.
inline std::string FileNameDate(const SwissEphemeris::WallClockDateTime& moment) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", moment.Year(), moment.Month(), moment.Day());
    return text;
}

// The given year limit, else the chart defaults' (`member`), else the defaults' built-in value.
inline std::int32_t YearLimit(const ChartWindowServices& services, std::optional<std::int32_t> given,
                              std::int32_t AppServices::SwissEph::ChartSettings::*member) {
    if (given) return *given;
    if (services.ChartSettingsService)
        if (const auto settings = services.ChartSettingsService->Current()) return (*settings).*member;
    return AppServices::SwissEph::ChartSettings{}.*member;
}

// The tuple with its bodies replaced by the chart's own records of the same numbers (`find` answers
// the chart's record of a body, or none); a body the chart doesn't have stays as it is.
template <class FindOwnBody>
ChartContracts::DirectionTuple WithOwnBodies(const ChartContracts::DirectionTuple& tuple, FindOwnBody find) {
    SwissEphemeris::Body promissor = tuple.Promissor();
    if (auto own = find(promissor)) promissor = *own;
    SwissEphemeris::Body significator = tuple.Significator();
    if (auto own = find(significator)) significator = *own;
    return ChartContracts::DirectionTuple(std::move(promissor), std::move(significator), tuple.Aspect(), tuple.Mode(),
                                          tuple.Occurrence());
}

} // namespace Lumo::Controls::Charts::ViewModels::DirectedChartSupport
