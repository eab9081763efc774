// Text forms and hash codes of the direction-solving records.
#include "Controls.Charts/DirectionSolving/DirectionBatchRequest.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveOutcome.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts/DirectionSolving/SolvedDirection.h"

#include "Library/EnumExtensions.h"

#include <cmath>
#include <functional>

namespace Lumo::Controls::Charts {

using Library::Enums::EnumExtensions;
using SwissEphemeris::Detail::RecordNumberText;

namespace {

// Folds one more value into a running hash. The old seed takes part through its shifts, so the
// result depends on the order of the calls, and two equal values in a row do not cancel out as
// they would with a plain exclusive or.
void Combine(std::size_t& seed, std::size_t value) noexcept { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// NaN hashes alike whatever its bits, as NaN equals NaN here.
std::size_t HashNumber(double value) noexcept {
    // A fixed value replaces the hash of the bits, since two NaNs may carry different payloads and
    // still have to land in the same bucket.
    if (std::isnan(value)) return 0x7ff8u;
    if (value == 0.0) return 0; // +0 and -0 are equal
    return std::hash<double>{}(value);
}

std::size_t HashWallClock(const SwissEphemeris::WallClockDateTime& value) noexcept {
    std::size_t seed = 0;
    // Every part down to the subsecond ticks is mixed in, from the largest unit to the smallest,
    // so times that differ only below the second can still hash apart.
    for (int part : {value.Year(), value.Month(), value.Day(), value.Hour(), value.Minute(), value.Second(),
                     value.SubsecondTicks()})
        Combine(seed, std::hash<int>{}(part));
    return seed;
}

// Gives the kind of list and not its contents, which keeps the text short for long lists. The
// pointer is only tested for null: a present list of Body reads "List<Body>", an absent one gives
// empty text.
std::string ListText(const void* list, const char* itemName) {
    return list ? std::string("List<") + itemName + ">" : std::string();
}

} // namespace

std::size_t DirectionSolutionDetails::Arc::Hash() const noexcept { return HashNumber(Degrees) ^ 0xa5u; }

std::string DirectionSolutionDetails::Progression::ToString() const {
    return "Progression { ProgressedInstant = " + ProgressedInstant.ToString() +
           ", Motion = " + EnumExtensions::GetName(Motion) + " }";
}

std::size_t DirectionSolutionDetails::Progression::Hash() const noexcept {
    std::size_t seed = ProgressedInstant.Hash();
    // The enum is hashed through its integer value, as are the other enums in these records.
    Combine(seed, std::hash<int>{}(static_cast<int>(Motion)));
    return seed;
}

std::string ToString(const DirectionSolutionDetail& detail) {
    // The generic lambda compiles only while each case of the variant has a ToString of its own,
    // so a new case must bring one.
    return std::visit([](const auto& d) { return d.ToString(); }, detail);
}

std::size_t Hash(const DirectionSolutionDetail& detail) noexcept {
    // Starting from the case index lets an Arc and a Progression hash apart even if their own
    // hashes happen to agree.
    std::size_t seed = detail.index();
    Combine(seed, std::visit([](const auto& d) { return d.Hash(); }, detail));
    return seed;
}

bool operator==(const DirectionSolution& a, const DirectionSolution& b) noexcept {
    // Years goes through RecordNumbersEqual because a plain == would make a solution with NaN
    // years unequal to itself, and would disagree with HashNumber.
    return SwissEphemeris::Detail::RecordNumbersEqual(a.Years, b.Years) && a.Instant == b.Instant &&
           a.LocalDateTime == b.LocalDateTime && a.Detail == b.Detail;
}

std::string DirectionSolution::ToString() const {
    // The Charts:: qualifier is needed: inside this member the name ToString finds the member
    // itself and hides the free function for the detail.
    return "DirectionSolution { Years = " + RecordNumberText(Years) + ", Instant = " + Instant.ToString() +
           ", LocalDateTime = " + LocalDateTime.ToString() + ", Detail = " + Charts::ToString(Detail) + " }";
}

std::size_t DirectionSolution::Hash() const noexcept {
    // Covers the same four members as operator==, with NaN and signed zero levelled by HashNumber,
    // so equal solutions get equal hashes. A member added to one must be added to the other.
    std::size_t seed = HashNumber(Years);
    Combine(seed, Instant.Hash());
    Combine(seed, HashWallClock(LocalDateTime));
    Combine(seed, Charts::Hash(Detail));
    return seed;
}

std::string DirectionSolveOutcomes::Omitted::ToString() const {
    return "Omitted { Reason = " + EnumExtensions::GetName(Reason) + " }";
}

std::string ToString(const DirectionSolveOutcome& outcome) {
    return std::visit([](const auto& o) { return o.ToString(); }, outcome);
}

std::size_t Hash(const DirectionSolveOutcome& outcome) noexcept {
    // The case index sets the starting seed: 0 for Solved, then one, two and three times the
    // factor for Pending, Omitted and Unavailable.
    std::size_t seed = outcome.index() * 0x1f1f1f1fu;
    std::visit(
        [&](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            // Unavailable matches no branch, having no members, and keeps its starting seed. A
            // Pending without Known mixes in a fixed value instead of a detail's hash.
            if constexpr (std::is_same_v<T, DirectionSolveOutcomes::Solved>)
                Combine(seed, o.Solution.Hash());
            else if constexpr (std::is_same_v<T, DirectionSolveOutcomes::Pending>)
                Combine(seed, o.Known ? Charts::Hash(*o.Known) : 0x3cu);
            else if constexpr (std::is_same_v<T, DirectionSolveOutcomes::Omitted>)
                Combine(seed, std::hash<int>{}(static_cast<int>(o.Reason)));
        },
        outcome);
    return seed;
}

std::size_t SolvedDirection::Hash() const noexcept {
    std::size_t seed = Tuple.Hash();
    Combine(seed, Solution.Hash());
    return seed;
}

std::string DirectionBatchRequest::ToString() const {
    return "DirectionBatchRequest { Combinations = " + ListText(Combinations.get(), "DirectionTuple") +
           ", MaxYears = " + std::to_string(MaxYears) + " }";
}

std::size_t DirectionBatchRequest::Hash() const noexcept {
    // Hashes the address of the list, in step with the comparison by identity. Two separate lists
    // with the same tuples make unequal requests; copies of one request share the list and hash
    // alike.
    std::size_t seed = std::hash<const void*>{}(Combinations.get());
    Combine(seed, std::hash<std::int32_t>{}(MaxYears));
    return seed;
}

bool DirectionSolveRequestBase::BaseEquals(const DirectionSolveRequestBase& other) const noexcept {
    // Equal when both instants are absent, or both are present with the same value. The presence
    // test comes first, so the other side is dereferenced only when it holds a value.
    const bool instantsEqual = NatalInstant.has_value() == other.NatalInstant.has_value() &&
                               (!NatalInstant || *NatalInstant == *other.NatalInstant);
    // Comparing the shared pointers compares addresses, so two records with the same birth data
    // are still different here.
    return Frame == other.Frame && NatalRecord == other.NatalRecord &&
           NatalLocalDateTime == other.NatalLocalDateTime && instantsEqual;
}

std::string DirectionSolveRequestBase::BaseText() const {
    // An absent record or instant leaves nothing after its equals sign. The text has no braces,
    // because each request wraps it in its own name.
    return "Frame = " + Frame.ToString() + ", NatalRecord = " + (NatalRecord ? NatalRecord->Name() : std::string()) +
           ", NatalLocalDateTime = " + NatalLocalDateTime.ToString() +
           ", NatalInstant = " + (NatalInstant ? NatalInstant->ToString() : std::string());
}

std::size_t DirectionSolveRequestBase::BaseHash() const noexcept {
    std::size_t seed = 0;
    Combine(seed, std::hash<int>{}(static_cast<int>(Frame.ZodiacSystem)));
    Combine(seed, std::hash<int>{}(static_cast<int>(Frame.CoordinateOrigin)));
    Combine(seed, std::hash<int>{}(static_cast<int>(Frame.ReferencePlane)));
    Combine(seed, std::hash<const void*>{}(NatalRecord.get()));
    Combine(seed, HashWallClock(NatalLocalDateTime));
    // An absent instant still mixes in a fixed value, so that every request goes through the same
    // number of steps.
    Combine(seed, NatalInstant ? NatalInstant->Hash() : 0x51edu);
    return seed;
}

std::string PrimaryDirectionSolveRequest::ToString() const {
    return "PrimaryDirectionSolveRequest { " + BaseText() + ", Settings = " + Settings.ToString() +
           ", Points = " + ListText(Points.get(), "Body") + " }";
}

std::size_t PrimaryDirectionSolveRequest::Hash() const noexcept {
    // The shared members come first as one seed, then the members of this request, matching the
    // order in its operator==.
    std::size_t seed = BaseHash();
    Combine(seed, Settings.Hash());
    Combine(seed, std::hash<const void*>{}(Points.get()));
    return seed;
}

std::string SolarArcSolveRequest::ToString() const {
    return "SolarArcSolveRequest { " + BaseText() + ", Settings = " + Settings.ToString() +
           ", Points = " + ListText(Points.get(), "Body") + " }";
}

std::size_t SolarArcSolveRequest::Hash() const noexcept {
    std::size_t seed = BaseHash();
    Combine(seed, Settings.Hash());
    Combine(seed, std::hash<const void*>{}(Points.get()));
    return seed;
}

std::string SecondaryProgressionSolveRequest::ToString() const {
    // The three lists show only their element type, so requests with different lists can have the
    // same text; it cannot serve as a key.
    return "SecondaryProgressionSolveRequest { " + BaseText() + ", Settings = " + Settings.ToString() +
           ", ProgressedBodies = " + ListText(ProgressedBodies.get(), "Body") +
           ", NatalBodies = " + ListText(NatalBodies.get(), "Body") + ", Aspects = " +
           ListText(Aspects.get(), "Double") + ", MaxYears = " + std::to_string(MaxYears) +
           ", DisplayedInstant = " + DisplayedInstant.ToString() + " }";
}

std::size_t SecondaryProgressionSolveRequest::Hash() const noexcept {
    std::size_t seed = BaseHash();
    Combine(seed, Settings.Hash());
    // The two body lists are mixed in one after the other, so exchanging them normally changes the
    // hash, and passing one list object for both does not cancel it out.
    Combine(seed, std::hash<const void*>{}(ProgressedBodies.get()));
    Combine(seed, std::hash<const void*>{}(NatalBodies.get()));
    Combine(seed, std::hash<const void*>{}(Aspects.get()));
    Combine(seed, std::hash<std::int32_t>{}(MaxYears));
    Combine(seed, DisplayedInstant.Hash());
    return seed;
}

} // namespace Lumo::Controls::Charts
