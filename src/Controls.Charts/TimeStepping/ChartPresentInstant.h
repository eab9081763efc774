#pragma once
// The present instant as a chart moment.
#include "Controls.Charts/TimeStepping/ITimeProvider.h"
#include "SwissEphemeris/DateTimeUTC.h"

namespace Lumo::Controls::Charts {

class ChartPresentInstant {
public:
    ChartPresentInstant() = delete;

    // The provider's current UTC time to whole seconds (the fraction of the second is dropped), with its
    // Julian day from the ephemeris library's date conversion on the calling thread.
    static SwissEphemeris::DateTimeUTC Read(const ITimeProvider& timeProvider);
};

} // namespace Lumo::Controls::Charts
