#pragma once
// What the event finders share: the ephemeris of the chart's frame, the search location and the
// anchor moment, and running one search as one work item on the ephemeris worker pool.
//
// A finder is built on the caller's thread for one search request. The location's numbers are
// copied at construction, so the worker never reads the shared, mutable location object.
#include "EventFinders/EventInstant.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/ILocation.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace Lumo::EventFinders {

class EventFinderBase {
public:
    virtual ~EventFinderBase() = default;
    EventFinderBase(const EventFinderBase&) = delete;
    EventFinderBase& operator=(const EventFinderBase&) = delete;

    const SwissEphemeris::IEphemeris& Ephemeris() const noexcept { return *m_ephemeris; }
    // The numbers of the search location as they were when the finder was built.
    const SwissEphemeris::PlaceSnapshot& Location() const noexcept { return m_location; }
    // The anchor, inside DateBounds; every search starts at its Julian day.
    const SwissEphemeris::DateTimeUTC& Anchor() const noexcept { return m_anchor; }

protected:
    // The anchor is the wall-clock time in the location's zone (an ambiguous time taken as its
    // earlier instant, a skipped one moved forward), clamped to DateBounds. Throws
    // ArgumentNullException for a null ephemeris and ArgumentException for an unknown zone.
    EventFinderBase(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                    const SwissEphemeris::ILocation& location, const SwissEphemeris::WallClockDateTime& wallClock);
    // The anchor is the moment clamped to DateBounds.
    EventFinderBase(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                    const SwissEphemeris::ILocation& location, const SwissEphemeris::DateTimeUTC& anchor);

    // Everything a search reads on the worker, held by value: the work item keeps it alive even
    // when the caller abandons the search and the finder goes away.
    struct SearchContext {
        std::shared_ptr<const SwissEphemeris::IEphemeris> Ephemeris;
        SwissEphemeris::PlaceSnapshot Place;
        double StartJulianDay = 0.0; // the anchor's Julian day (UT)

        // The found Julian day (UT) as a DateTimeUTC and as wall-clock time in the place's zone.
        EventInstant MakeEventInstant(double julianDay) const;
        SwissEphemeris::WallClockDateTime LocalTimeOf(const SwissEphemeris::DateTimeUTC& instant) const;
    };

    SearchContext Context() const { return SearchContext{m_ephemeris, m_location, m_anchor.JulianDayNbr()}; }

    // Runs `search` as one work item on the ephemeris worker pool with the token and completes with
    // its result, or with the exception that the search or the pool raised. On the worker, a
    // topocentric frame first gets the search location as its observer.
    template <class T>
    static QCoro::Task<T> RunFindAsync(SearchContext context, std::function<T(const SearchContext&)> search,
                                       std::stop_token token);

private:
    static void PrepareWorker(const SearchContext& context);

    std::shared_ptr<const SwissEphemeris::IEphemeris> m_ephemeris;
    SwissEphemeris::PlaceSnapshot m_location;
    SwissEphemeris::DateTimeUTC m_anchor;
};

template <class T>
QCoro::Task<T> EventFinderBase::RunFindAsync(SearchContext context, std::function<T(const SearchContext&)> search,
                                             std::stop_token token) {
    std::function<T()> work = [context = std::move(context), search = std::move(search)]() -> T {
        PrepareWorker(context);
        return search(context);
    };
    // Named rather than a temporary inside the co_await (see SwissEphemerisThreadPool::RunAsync).
    QCoro::Task<T> run = SwissEphemeris::SwissEphemerisThreadPool::RunAsync<T>(std::move(work), std::move(token));
    co_return co_await run;
}

} // namespace Lumo::EventFinders
