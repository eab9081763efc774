/*
 * Builds calculation requests from the parameters of each chart kind. Every From overload first
 * resolves or takes over the moments, then fills the frame, the lists and the house system.
 * Missing body, aspect and parallel lists become shared empty ones, while a missing natal body
 * list stays null. The solar arc and progression kinds share one helper and differ in the set they
 * attach last. Whether the combination can be calculated is not checked here but in
 * ChartCalculator::Validate.
 */
#include "ChartEngine/ChartCalculationRequest.h"

#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartEngine {

using namespace SwissEphemeris;

namespace {
// Replaces a null pointer only. A list that is present but empty is kept and so still compares by
// its own identity.
template <class T>
SharedList<T> OrEmpty(SharedList<T> list, const SharedList<T>& empty) {
    return list ? std::move(list) : empty;
}

// Serves any parameter class with these three getters, so each chart kind passes on its frame in
// the same way.
template <class P>
ChartFrame FrameOf(const P& params) {
    return ChartFrame{params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane()};
}
} // namespace

// The local static is created on first use, even when several threads arrive together, and is the
// same object on every later call. The member initialisers of the struct can therefore rely on it
// at any time.
const SharedList<Body>& ChartCalculationRequest::EmptyBodies() {
    static const SharedList<Body> empty = MakeList<Body>({});
    return empty;
}
const SharedList<AspectDefinition>& ChartCalculationRequest::EmptyAspects() {
    static const SharedList<AspectDefinition> empty = MakeList<AspectDefinition>({});
    return empty;
}
const SharedList<ParallelAspectDefinition>& ChartCalculationRequest::EmptyParallelAspects() {
    static const SharedList<ParallelAspectDefinition> empty = MakeList<ParallelAspectDefinition>({});
    return empty;
}

// The reference points into this request, so it must not outlive it. The order of the two tests
// decides only for a request that carries both sets, which Validate refuses.
const ChartMoment& ChartCalculationRequest::DisplayedPrimaryMoment() const noexcept {
    if (Progressed) return Progressed->Moment;
    if (Directed) return Directed->Moment;
    return Primary;
}

// A null record throws before any time is converted. The zone lookup is skipped when the
// parameters already carry a UT moment.
ChartMoment ChartCalculationRequest::NatalMoment(const ChartContracts::NatalChartParams& natal) {
    const auto& record = natal.NatalRecord();
    if (!record) throw ArgumentNullException("A natal chart needs a natal record.", "natalRecord");
    DateTimeUTC utc = natal.DateTimeUtc()
                          ? *natal.DateTimeUtc()
                          : DateTimeUTC(natal.NatalDateTime(), record->TimeZoneId(), record->AmbiguousTimeResolution());
    // Storing the resolved moment matters: ResolveJulianDay would otherwise convert the clock time
    // with the default ambiguity choice and could pick the other reading of an hour that occurs
    // twice.
    return ChartMoment(natal.NatalDateTime(), record, utc);
}

ChartCalculationRequest ChartCalculationRequest::From(const ChartContracts::MundaneChartParams& params,
                                                      SharedList<Body> bodies, SharedList<AspectDefinition> aspects,
                                                      std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                                      SharedList<ParallelAspectDefinition> parallelAspects) {
    // The UT moment is handed on as the parameters give it, without the resolving step that natal
    // moments go through.
    ChartCalculationRequest request(ChartMoment(params.LocalDateTime(), params.Location(), params.DateTimeUtc()));
    request.Frame = FrameOf(params);
    request.Bodies = OrEmpty(std::move(bodies), EmptyBodies());
    request.Aspects = OrEmpty(std::move(aspects), EmptyAspects());
    request.ParallelAspects = OrEmpty(std::move(parallelAspects), EmptyParallelAspects());
    request.HouseSystem = houseSystem;
    return request;
}

ChartCalculationRequest ChartCalculationRequest::From(const ChartContracts::NatalChartParams& params,
                                                      SharedList<Body> bodies, SharedList<AspectDefinition> aspects,
                                                      std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                                      SharedList<ParallelAspectDefinition> parallelAspects) {
    // Birth is the Primary moment here and Natal stays empty, so the calculator matches the points
    // among themselves instead of pairing two sets.
    ChartCalculationRequest request(NatalMoment(params));
    request.Frame = FrameOf(params);
    request.Bodies = OrEmpty(std::move(bodies), EmptyBodies());
    request.Aspects = OrEmpty(std::move(aspects), EmptyAspects());
    request.ParallelAspects = OrEmpty(std::move(parallelAspects), EmptyParallelAspects());
    request.HouseSystem = houseSystem;
    return request;
}

ChartCalculationRequest ChartCalculationRequest::From(const ChartContracts::TransitChartParams& params,
                                                      SharedList<Body> bodies, SharedList<Body> natalBodies,
                                                      SharedList<AspectDefinition> aspects,
                                                      std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                                      SharedList<ParallelAspectDefinition> parallelAspects) {
    // A temporary in the form that NatalMoment accepts. No natal UT moment is passed to it.
    const ChartContracts::NatalChartParams natal(params.NatalRecord(), params.NatalDateTime(), params.ZodiacSystem(),
                                                 params.CoordinateOrigin(), params.ReferencePlane());
    ChartCalculationRequest request(ChartMoment(params.LocalDateTime(), params.Location(), params.DateTimeUtc()));
    // A set Natal member makes the calculator add a second group of points and match across the
    // two groups.
    request.Natal = NatalMoment(natal);
    request.Frame = FrameOf(params);
    request.Bodies = OrEmpty(std::move(bodies), EmptyBodies());
    // No OrEmpty here: turning null into an empty list would drop the natal points instead of
    // letting them follow Bodies.
    request.NatalBodies = std::move(natalBodies);
    request.Aspects = OrEmpty(std::move(aspects), EmptyAspects());
    request.ParallelAspects = OrEmpty(std::move(parallelAspects), EmptyParallelAspects());
    request.HouseSystem = houseSystem;
    return request;
}

namespace {

// The directed kinds compare their moving set with the natal one at birth; no parallels.
template <class Params>
ChartCalculationRequest DirectedRequest(const Params& params, SharedList<Body> bodies, SharedList<Body> natalBodies,
                                        SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem) {
    ChartMoment natal = ChartCalculationRequest::NatalMoment(params.Natal());
    // Birth serves as both moments. A directed set is calculated at birth and then moved by its
    // arc; a progressed set samples its bodies at its own instant but keeps the houses of birth.
    ChartCalculationRequest request(natal);
    request.Natal = natal;
    request.Frame = FrameOf(params);
    request.Bodies = OrEmpty(std::move(bodies), ChartCalculationRequest::EmptyBodies());
    request.NatalBodies = std::move(natalBodies);
    request.Aspects = OrEmpty(std::move(aspects), ChartCalculationRequest::EmptyAspects());
    request.ParallelAspects = ChartCalculationRequest::EmptyParallelAspects();
    request.HouseSystem = houseSystem;
    return request;
}

} // namespace

ChartCalculationRequest ChartCalculationRequest::From(const ChartContracts::SolarArcDirectionsChartParams& params,
                                                      ChartDirectedSet directed, SharedList<Body> bodies,
                                                      SharedList<Body> natalBodies, SharedList<AspectDefinition> aspects,
                                                      std::optional<SwissEphemeris::HouseSystem> houseSystem) {
    ChartCalculationRequest request =
        DirectedRequest(params, std::move(bodies), std::move(natalBodies), std::move(aspects), houseSystem);
    request.Directed = std::move(directed);
    return request;
}

ChartCalculationRequest ChartCalculationRequest::From(const ChartContracts::SecondaryProgressionsChartParams& params,
                                                      ChartProgressedSet progressed, SharedList<Body> bodies,
                                                      SharedList<Body> natalBodies, SharedList<AspectDefinition> aspects,
                                                      std::optional<SwissEphemeris::HouseSystem> houseSystem) {
    ChartCalculationRequest request =
        DirectedRequest(params, std::move(bodies), std::move(natalBodies), std::move(aspects), houseSystem);
    // Directed stays empty, as Validate does not accept both sets in one request.
    request.Progressed = std::move(progressed);
    return request;
}

std::string ChartCalculationRequest::ToString() const {
    using Library::Enums::EnumExtensions;
    // Absent optionals print as nothing after their equals sign, so a request without a natal
    // moment reads "Natal = , Frame = ".
    return "ChartCalculationRequest { Primary = " + Primary.ToString() +
           ", Natal = " + (Natal ? Natal->ToString() : std::string()) + ", Frame = " + Frame.ToString() +
           ", Bodies = " + Detail::ListText(Bodies, "Body") + ", NatalBodies = " + Detail::ListText(NatalBodies, "Body") +
           ", Aspects = " + Detail::ListText(Aspects, "AspectDefinition") +
           ", ParallelAspects = " + Detail::ListText(ParallelAspects, "ParallelAspectDefinition") +
           ", HouseSystem = " + (HouseSystem ? EnumExtensions::GetName(*HouseSystem) : std::string()) +
           ", Directed = " + (Directed ? Directed->ToString() : std::string()) +
           ", Progressed = " + (Progressed ? Progressed->ToString() : std::string()) + " }";
}

} // namespace Lumo::ChartEngine
