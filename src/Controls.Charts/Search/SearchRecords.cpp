// Equality, text forms and hash codes of the search requests, results and jump parameters.
#include "Controls.Charts/Search/AspectJumpRequest.h"
#include "Controls.Charts/Search/AspectSearchRequest.h"
#include "Controls.Charts/Search/MotionSearchRequest.h"
#include "Controls.Charts/Search/StationJumpRequest.h"
#include "Controls.Charts/Search/StationSearchResult.h"
#include "Controls.Charts/Search/TransitSearchRequest.h"
#include "Controls.Charts/Search/TransitSearchResult.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

#include <cmath>

namespace Lumo::Controls::Charts {

using ChartContracts::Detail::HashCombine;
using ChartContracts::Detail::HashWallClock;
using Library::Enums::EnumExtensions;
using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

namespace {

// NaN hashes alike whatever its bits, as NaN equals NaN here; +0 and -0 are equal.
std::size_t HashNumber(double value) noexcept {
    if (std::isnan(value)) return 0x7ff8u;
    if (value == 0.0) return 0;
    return std::hash<double>{}(value);
}

// Widening to one integer type lets enums of different underlying types share this helper.
std::size_t HashEnum(auto value) noexcept { return std::hash<std::int64_t>{}(static_cast<std::int64_t>(value)); }

} // namespace

// The part of equality the three request types share; each adds its own members to it. All four
// members count, so two requests with the same AnchorInstant but different AnchorLocalDateTime are
// unequal, although a search reads only the instant when there is one.
bool SearchRequestBase::BaseEquals(const SearchRequestBase& other) const noexcept {
    // Location compares the pointers: two separate objects describing the same place make the
    // requests unequal.
    return Frame == other.Frame && Location == other.Location && AnchorLocalDateTime == other.AnchorLocalDateTime &&
           ChartContracts::Detail::OptionalUtcEqual(AnchorInstant, other.AnchorInstant);
}

// Gives the members without type name, braces or trailing separator, so that each request's
// ToString can wrap them and go on with ", Body" or ", BodyA". An absent instant leaves nothing
// after "AnchorInstant = ".
std::string SearchRequestBase::BaseText() const {
    return "Frame = " + Frame.ToString() + ", Location = " + ChartContracts::Detail::SharedNameText(Location) +
           ", AnchorLocalDateTime = " + AnchorLocalDateTime.ToString() +
           ", AnchorInstant = " + ChartContracts::Detail::OptionalUtcText(AnchorInstant);
}

// Must stay in step with BaseEquals: whatever is hashed here has to be equal in equal requests, or
// a hash container would fail to find an entry it holds. Leaving a member out would only cost
// collisions.
std::size_t SearchRequestBase::BaseHash() const noexcept {
    std::size_t seed = HashEnum(Frame.ZodiacSystem);
    HashCombine(seed, HashEnum(Frame.CoordinateOrigin));
    HashCombine(seed, HashEnum(Frame.ReferencePlane));
    // Hashes the address, matching the pointer comparison in BaseEquals. The value therefore means
    // nothing outside the running process and must not be stored.
    HashCombine(seed, std::hash<const void*>{}(Location.get()));
    HashCombine(seed, HashWallClock(AnchorLocalDateTime));
    HashCombine(seed, ChartContracts::Detail::HashOptionalUtc(AnchorInstant));
    return seed;
}

// The degree is compared as given, not normalised: targets of 360 and 0 are searched alike but are
// different requests.
bool operator==(const TransitSearchRequest& a, const TransitSearchRequest& b) noexcept {
    return a.BaseEquals(b) && a.Body == b.Body && RecordNumbersEqual(a.TargetDegree, b.TargetDegree) &&
           a.Direction == b.Direction;
}

std::string TransitSearchRequest::ToString() const {
    return "TransitSearchRequest { " + BaseText() + ", Body = " + Body.ToString() +
           ", TargetDegree = " + RecordNumberText(TargetDegree) + ", Direction = " + EnumExtensions::GetName(Direction) +
           " }";
}

std::size_t TransitSearchRequest::Hash() const noexcept {
    std::size_t seed = BaseHash();
    // The type is written with its namespace because the member Body hides the plain name inside
    // the struct.
    HashCombine(seed, std::hash<SwissEphemeris::Body>{}(Body));
    HashCombine(seed, HashNumber(TargetDegree));
    HashCombine(seed, HashEnum(Direction));
    return seed;
}

// The pair is ordered. BodyA and BodyB at 90 describe the same configuration as the swapped bodies
// at 360 - 90 = 270, yet the two requests are unequal.
bool operator==(const AspectSearchRequest& a, const AspectSearchRequest& b) noexcept {
    return a.BaseEquals(b) && a.BodyA == b.BodyA && a.BodyB == b.BodyB &&
           RecordNumbersEqual(a.CycleAngle, b.CycleAngle) && a.Direction == b.Direction;
}

std::string AspectSearchRequest::ToString() const {
    return "AspectSearchRequest { " + BaseText() + ", BodyA = " + BodyA.ToString() + ", BodyB = " + BodyB.ToString() +
           ", CycleAngle = " + RecordNumberText(CycleAngle) + ", Direction = " + EnumExtensions::GetName(Direction) +
           " }";
}

// Feeds in the bodies and the angle as they stand, in keeping with the ordered comparison; a
// swapped pair is not brought to a common form first.
std::size_t AspectSearchRequest::Hash() const noexcept {
    std::size_t seed = BaseHash();
    HashCombine(seed, std::hash<SwissEphemeris::Body>{}(BodyA));
    HashCombine(seed, std::hash<SwissEphemeris::Body>{}(BodyB));
    HashCombine(seed, HashNumber(CycleAngle));
    HashCombine(seed, HashEnum(Direction));
    return seed;
}

// The turn of a station search is no part of the request, so searches for the Retrograde and the
// Direct station can carry equal requests. Anything keyed by the request has to add the turn
// itself.
bool operator==(const MotionSearchRequest& a, const MotionSearchRequest& b) noexcept {
    return a.BaseEquals(b) && a.Body == b.Body && a.Direction == b.Direction;
}

std::string MotionSearchRequest::ToString() const {
    return "MotionSearchRequest { " + BaseText() + ", Body = " + Body.ToString() +
           ", Direction = " + EnumExtensions::GetName(Direction) + " }";
}

std::size_t MotionSearchRequest::Hash() const noexcept {
    std::size_t seed = BaseHash();
    HashCombine(seed, std::hash<SwissEphemeris::Body>{}(Body));
    HashCombine(seed, HashEnum(Direction));
    return seed;
}

std::string TransitSearchResult::ToString() const {
    return "TransitSearchResult { LocalDateTime = " + LocalDateTime.ToString() + ", Instant = " + Instant.ToString() +
           " }";
}

std::size_t TransitSearchResult::Hash() const noexcept {
    std::size_t seed = HashWallClock(LocalDateTime);
    HashCombine(seed, Instant.Hash());
    return seed;
}

// Travel is compared as the full summed arc: 370 and 10 differ, though they end on the same
// degree.
bool operator==(const StationSearchResult& a, const StationSearchResult& b) noexcept {
    return a.LocalDateTime == b.LocalDateTime && a.Instant == b.Instant && RecordNumbersEqual(a.Degree, b.Degree) &&
           RecordNumbersEqual(a.Travel, b.Travel) && a.Turn == b.Turn;
}

std::string StationSearchResult::ToString() const {
    return "StationSearchResult { LocalDateTime = " + LocalDateTime.ToString() + ", Instant = " + Instant.ToString() +
           ", Degree = " + RecordNumberText(Degree) + ", Travel = " + RecordNumberText(Travel) +
           ", Turn = " + EnumExtensions::GetName(Turn) + " }";
}

std::size_t StationSearchResult::Hash() const noexcept {
    std::size_t seed = HashWallClock(LocalDateTime);
    HashCombine(seed, Instant.Hash());
    // Both numbers go through HashNumber rather than std::hash, because the equality above takes
    // NaN as equal to NaN and equal results must hash alike.
    HashCombine(seed, HashNumber(Degree));
    HashCombine(seed, HashNumber(Travel));
    HashCombine(seed, HashEnum(Turn));
    return seed;
}

std::string AspectJumpRequest::ToString() const {
    return "AspectJumpRequest { Point = " + Point.ToString() + ", Direction = " + EnumExtensions::GetName(Direction) +
           " }";
}

// Takes the point apart here instead of asking it for a hash. A member added to this list must
// also count in ChartPoint's equality, since operator== compares the points as a whole.
std::size_t AspectJumpRequest::Hash() const noexcept {
    // The point's body and group: a hash consistent with the point's value equality.
    std::size_t seed = std::hash<SwissEphemeris::Body>{}(Point.Body);
    HashCombine(seed, HashEnum(Point.Group));
    HashCombine(seed, HashNumber(Point.Longitude));
    HashCombine(seed, HashEnum(Direction));
    return seed;
}

std::string StationJumpRequest::ToString() const {
    return "StationJumpRequest { Body = " + Body.ToString() + ", Direction = " + EnumExtensions::GetName(Direction) +
           ", Turn = " + EnumExtensions::GetName(Turn) + " }";
}

// Covers the same three members as operator==, so jumps that differ only in Turn are distinct
// keys.
std::size_t StationJumpRequest::Hash() const noexcept {
    std::size_t seed = std::hash<SwissEphemeris::Body>{}(Body);
    HashCombine(seed, HashEnum(Direction));
    HashCombine(seed, HashEnum(Turn));
    return seed;
}

} // namespace Lumo::Controls::Charts
