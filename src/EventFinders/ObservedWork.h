#pragma once
// Work for an ephemeris worker seen from a place: on a topocentric ephemeris the worker's observer
// is set to the place before the work runs (the observer is per-thread library state, so it must be
// set on the worker that computes). The place is a snapshot, never the shared record.
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace Lumo::EventFinders {

// Sets the calling worker's observer to the place when the ephemeris is topocentric.
inline void ObserveFrom(const SwissEphemeris::IEphemeris& ephemeris, const SwissEphemeris::PlaceSnapshot& place) {
    if (ephemeris.CoordinateOrigin() == SwissEphemeris::CoordinateOrigin::Topocentric)
        ephemeris.SetTopocentricLocation(place);
}

// Runs the work as one item on the ephemeris pool, the observer set first.
template <class T>
QCoro::Task<T> RunObservedFromAsync(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                    SwissEphemeris::PlaceSnapshot place, std::function<T()> work,
                                    std::stop_token token = {}) {
    std::function<T()> observed = [ephemeris = std::move(ephemeris), place = std::move(place),
                                   work = std::move(work)]() -> T {
        ObserveFrom(*ephemeris, place);
        return work();
    };
    if constexpr (std::is_void_v<T>) {
        auto run = SwissEphemeris::SwissEphemerisThreadPool::RunAsync(std::move(observed), std::move(token));
        co_await run;
    } else {
        auto run = SwissEphemeris::SwissEphemerisThreadPool::RunAsync<T>(std::move(observed), std::move(token));
        co_return co_await run;
    }
}

} // namespace Lumo::EventFinders
