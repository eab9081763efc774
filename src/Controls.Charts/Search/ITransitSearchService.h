#pragma once
// The event searches of the transiting charts (transit and mundane): the moment a body reaches a
// degree, a station, a return, or the moment a pair of bodies reaches a phase. Every operation runs
// its search on the ephemeris worker pool and gives none when nothing is found inside DateBounds;
// argument and ephemeris errors surface as the operation's failure.
#include "Controls.Charts/Search/AspectSearchRequest.h"
#include "Controls.Charts/Search/MotionSearchRequest.h"
#include "Controls.Charts/Search/StationSearchResult.h"
#include "Controls.Charts/Search/TransitSearchRequest.h"
#include "Controls.Charts/Search/TransitSearchResult.h"
#include "SwissEphemeris/MotionState.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>

namespace Lumo::Controls::Charts {

class ITransitSearchService {
public:
    virtual ~ITransitSearchService() = default;

    // The moment the body's first coordinate reaches the target degree.
    virtual QCoro::Task<std::optional<TransitSearchResult>> FindTransitAsync(TransitSearchRequest request,
                                                                             std::stop_token token = {}) = 0;
    // The next or previous station of either turn.
    virtual QCoro::Task<std::optional<StationSearchResult>> FindStationAsync(MotionSearchRequest request,
                                                                             std::stop_token token = {}) = 0;
    // The next or previous station of one turn (Retrograde or Direct).
    virtual QCoro::Task<std::optional<TransitSearchResult>>
    FindStationTurnAsync(MotionSearchRequest request, SwissEphemeris::MotionState turn, std::stop_token token = {}) = 0;
    // The next or previous return of the body to the degree it holds at the anchor.
    virtual QCoro::Task<std::optional<TransitSearchResult>> FindReturnAsync(MotionSearchRequest request,
                                                                            std::stop_token token = {}) = 0;
    // The moment the pair reaches the request's cycle angle.
    virtual QCoro::Task<std::optional<TransitSearchResult>> FindAspectAsync(AspectSearchRequest request,
                                                                            std::stop_token token = {}) = 0;

protected:
    ITransitSearchService() = default;
};

} // namespace Lumo::Controls::Charts
