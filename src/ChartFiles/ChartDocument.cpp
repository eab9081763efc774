/*
 * Gives the saved chart records, and the document that holds them, their text forms and equality.
 * Each of the six payload records prints and compares its own fields; ChartDocument combines the
 * results, so its text nests the text of each payload present and its equality calls theirs.
 * PayloadCount reports how many payloads are set. The field lists are written out by hand, so a
 * field added to a record must be added to both its text and its equality.
 */
#include "ChartFiles/ChartDocument.h"

namespace Orrivel::ChartFiles {

namespace Charts = ::Lumo::Controls::Charts;

namespace {

// A chart without a display state still prints the Display label, with nothing after it.
std::string DisplayText(const std::optional<ChartDisplayState>& display) {
    return display ? display->ToString() : std::string();
}

// Absent gives empty text while a present zero gives 0, so the two remain distinct in the output.
std::string MaxYearsText(const std::optional<std::int32_t>& maxYears) {
    return maxYears ? std::to_string(*maxYears) : std::string();
}

// Accepts any payload type that has a ToString, which lets one helper serve all six optional
// members of ChartDocument.
template <class T> std::string PayloadText(const std::optional<T>& payload) {
    return payload ? payload->ToString() : std::string();
}

} // namespace

std::string SavedMundaneChart::ToString() const {
    return "SavedMundaneChart { Params = " + Params.ToString() + ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") +
           ", Display = " + DisplayText(Display) + " }";
}

bool operator==(const SavedMundaneChart& a, const SavedMundaneChart& b) noexcept {
    // Aspect angles go through AngleListsEqual instead of ==, as in the other saved records here;
    // a new record should do the same so that angles compare alike everywhere.
    return a.Params == b.Params && a.Bodies == b.Bodies && Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) &&
           a.Display == b.Display;
}

std::string SavedNatalChart::ToString() const {
    // Same fields as the mundane text, so only the leading record name tells the two kinds apart.
    return "SavedNatalChart { Params = " + Params.ToString() + ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") +
           ", Display = " + DisplayText(Display) + " }";
}

bool operator==(const SavedNatalChart& a, const SavedNatalChart& b) noexcept {
    return a.Params == b.Params && a.Bodies == b.Bodies && Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) &&
           a.Display == b.Display;
}

std::string SavedTransitChart::ToString() const {
    return "SavedTransitChart { Params = " + Params.ToString() + ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", NatalBodies = " + Charts::Detail::ListText(NatalBodies, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") +
           ", Display = " + DisplayText(Display) + " }";
}

bool operator==(const SavedTransitChart& a, const SavedTransitChart& b) noexcept {
    // Each body list is compared with its own counterpart, so exchanging two different lists
    // between Bodies and NatalBodies gives an unequal chart.
    return a.Params == b.Params && a.Bodies == b.Bodies && a.NatalBodies == b.NatalBodies &&
           Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) && a.Display == b.Display;
}

std::string SavedPrimaryDirectionsChart::ToString() const {
    return "SavedPrimaryDirectionsChart { Params = " + Params.ToString() +
           ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", Significators = " + Charts::Detail::ListText(Significators, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") + ", Display = " + DisplayText(Display) +
           ", Directions = " + Charts::Detail::ListText(Directions, "DirectionTuple") +
           ", MaxYears = " + MaxYearsText(MaxYears) + " }";
}

bool operator==(const SavedPrimaryDirectionsChart& a, const SavedPrimaryDirectionsChart& b) noexcept {
    // Directions and MaxYears count as part of the chart, so two charts with the same parameters
    // and bodies differ when their directions do. An absent MaxYears differs from a present 0.
    return a.Params == b.Params && a.Bodies == b.Bodies && a.Significators == b.Significators &&
           Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) && a.Display == b.Display &&
           a.Directions == b.Directions && a.MaxYears == b.MaxYears;
}

std::string SavedSolarArcDirectionsChart::ToString() const {
    // Follows the layout of the primary directions text, with NatalBodies in the place of
    // Significators.
    return "SavedSolarArcDirectionsChart { Params = " + Params.ToString() +
           ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", NatalBodies = " + Charts::Detail::ListText(NatalBodies, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") + ", Display = " + DisplayText(Display) +
           ", Directions = " + Charts::Detail::ListText(Directions, "DirectionTuple") +
           ", MaxYears = " + MaxYearsText(MaxYears) + " }";
}

bool operator==(const SavedSolarArcDirectionsChart& a, const SavedSolarArcDirectionsChart& b) noexcept {
    // Compares the same fields as the secondary progressions record, but the two are separate
    // types with separate operators, so a change to one must be repeated in the other.
    return a.Params == b.Params && a.Bodies == b.Bodies && a.NatalBodies == b.NatalBodies &&
           Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) && a.Display == b.Display &&
           a.Directions == b.Directions && a.MaxYears == b.MaxYears;
}

std::string SavedSecondaryProgressionsChart::ToString() const {
    return "SavedSecondaryProgressionsChart { Params = " + Params.ToString() +
           ", Bodies = " + Charts::Detail::ListText(Bodies, "Body") +
           ", NatalBodies = " + Charts::Detail::ListText(NatalBodies, "Body") +
           ", AspectAngles = " + Charts::Detail::ListText(AspectAngles, "Double") + ", Display = " + DisplayText(Display) +
           ", Directions = " + Charts::Detail::ListText(Directions, "DirectionTuple") +
           ", MaxYears = " + MaxYearsText(MaxYears) + " }";
}

bool operator==(const SavedSecondaryProgressionsChart& a, const SavedSecondaryProgressionsChart& b) noexcept {
    return a.Params == b.Params && a.Bodies == b.Bodies && a.NatalBodies == b.NatalBodies &&
           Charts::Detail::AngleListsEqual(a.AspectAngles, b.AspectAngles) && a.Display == b.Display &&
           a.Directions == b.Directions && a.MaxYears == b.MaxYears;
}

int ChartDocument::PayloadCount() const noexcept {
    // Each has_value() becomes 0 or 1, so the sum runs from 0 for an empty document to 6; with
    // only Natal and Transit set it is 2. ChartType is not consulted, so a result of 1 does not
    // show that the payload present is the kind ChartType names. A new payload member must be
    // added to this sum as well as to the text and the equality below.
    return int(Mundane.has_value()) + int(Natal.has_value()) + int(Transit.has_value()) +
           int(PrimaryDirections.has_value()) + int(SolarArcDirections.has_value()) +
           int(SecondaryProgressions.has_value());
}

std::string ChartDocument::ToString() const {
    // An absent ChartType and an empty one print the same, though operator== tells them apart.
    return "ChartDocument { SchemaVersion = " + std::to_string(SchemaVersion) +
           ", ChartType = " + ChartType.value_or(std::string()) + ", Mundane = " + PayloadText(Mundane) +
           ", Natal = " + PayloadText(Natal) + ", Transit = " + PayloadText(Transit) +
           ", PrimaryDirections = " + PayloadText(PrimaryDirections) +
           ", SolarArcDirections = " + PayloadText(SolarArcDirections) +
           ", SecondaryProgressions = " + PayloadText(SecondaryProgressions) + " }";
}

bool operator==(const ChartDocument& a, const ChartDocument& b) noexcept {
    // Optional payloads match when both are absent, or when both are present and their own
    // operator== holds; one present against one absent is unequal. SchemaVersion is compared too,
    // so identical payloads under versions 1 and 2 make unequal documents.
    return a.SchemaVersion == b.SchemaVersion && a.ChartType == b.ChartType && a.Mundane == b.Mundane &&
           a.Natal == b.Natal && a.Transit == b.Transit && a.PrimaryDirections == b.PrimaryDirections &&
           a.SolarArcDirections == b.SolarArcDirections && a.SecondaryProgressions == b.SecondaryProgressions;
}

} // namespace Orrivel::ChartFiles
