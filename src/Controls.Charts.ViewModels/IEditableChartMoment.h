#pragma once
// The moment of a chart whose moment the user edits in the chart window's toolbar: the wall-clock date
// and time of day in the chart's own zone, and the command that sets it to the present. The transiting
// and directed-moment charts implement it; the window binds to it without knowing the kind.
#include "Common/Command.h"
#include "Controls.Charts.ViewModels/WallClockParts.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <ratio>

namespace Lumo::Controls::Charts::ViewModels {

class IEditableChartMoment {
public:
    // A time of day in 100-ns ticks, from 0 up to (not including) 24 hours.
    using TimeOfDay = WallClockParts::TimeOfDay;

    virtual ~IEditableChartMoment() = default;

    // The date at midnight.
    virtual SwissEphemeris::WallClockDateTime ChartDate() const = 0;
    // Keeps the date part of the value.
    virtual void SetChartDate(const SwissEphemeris::WallClockDateTime& value) = 0;
    virtual TimeOfDay ChartTime() const = 0;
    virtual void SetChartTime(TimeOfDay value) = 0;
    virtual const std::shared_ptr<RelayCommand<>>& SetMomentToNowCmd() const = 0;

protected:
    IEditableChartMoment() = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
