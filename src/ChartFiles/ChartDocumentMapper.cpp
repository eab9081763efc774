/*
 * Carries a chart between the window-state variant and the document record, in both directions.
 * Saving lets std::visit choose the payload from the variant's alternative and copies its values
 * over unchanged. Opening tests the payload optionals one after another, sends the display,
 * directions and year span of the first one found through the Sanitize functions, and hands the
 * results to the constructor of the matching state. Parameters, body lists and aspect angles skip
 * that repair. The year functions share ClampYears and differ only in the setting they fall back
 * to.
 */
#include "ChartFiles/ChartDocumentMapper.h"

#include "AppServices.SwissEph/ChartKindOrientation.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Orrivel::ChartFiles {

namespace Charts = ::Lumo::Controls::Charts;
namespace ChartContracts = ::Lumo::ChartContracts;
namespace SwissEphemeris = ::Lumo::SwissEphemeris;
using ::Lumo::Library::Enums::EnumExtensions;
using ChartSettings = ChartDocumentMapper::ChartSettings;
using ChartType = ChartDocumentMapper::ChartType;
using DirectionTuple = ChartDocumentMapper::DirectionTuple;

namespace {

constexpr std::int32_t MinYears = 1;
constexpr std::int32_t MaxYearsLimit = 360;

// Gives both the ChartType text stored in a document and the chart name in the log line about
// dropped directions, so the two use the same spelling.
std::string KindText(ChartType kind) {
    return EnumExtensions::GetName(kind);
}

// Limits a span from the file: 0 becomes 1, 45 stays 45 and 500 becomes 360. The fallback skips
// the clamp, so a setting of 400 would come back as 400.
std::int32_t ClampYears(std::optional<std::int32_t> maxYears, std::int32_t fallback) {
    if (!maxYears) return fallback;
    return std::clamp(*maxYears, MinYears, MaxYearsLimit);
}

// Starts with all six payloads absent. The caller must fill exactly one, the one that belongs to
// `kind`, or ToState will throw or choose by its own order.
ChartDocument NewDocument(ChartType kind) {
    ChartDocument document;
    document.SchemaVersion = ChartDocument::CurrentSchemaVersion;
    document.ChartType = KindText(kind);
    return document;
}

} // namespace

ChartDocument ChartDocumentMapper::ToDocument(const ChartWindowState& state) {
    return std::visit(
        [](const auto& s) -> ChartDocument {
            using S = std::decay_t<decltype(s)>;
            ChartDocument document = NewDocument(S::Kind);
            // The branches must be if constexpr: each calls accessors such as ProgressedBodies or
            // Promissors that other alternatives need not have, and discarded branches of a
            // generic lambda are not instantiated.
            if constexpr (std::is_same_v<S, Charts::SecondaryProgressionsChartWindowState>) {
                // The braces fill the payload by position, so the values must follow the member
                // order of the struct. The two neighbouring body lists go into members of the same
                // type, and swapping them would still compile.
                document.SecondaryProgressions = SavedSecondaryProgressionsChart{
                    s.Params(),     s.ProgressedBodies(), s.NatalBodies(), s.AspectAngles(),
                    s.Display(),    s.Directions(),       s.MaxYears()};
            } else if constexpr (std::is_same_v<S, Charts::SolarArcDirectionsChartWindowState>) {
                document.SolarArcDirections = SavedSolarArcDirectionsChart{
                    s.Params(),  s.DirectedBodies(), s.NatalBodies(), s.AspectAngles(),
                    s.Display(), s.Directions(),     s.MaxYears()};
            } else if constexpr (std::is_same_v<S, Charts::PrimaryDirectionsChartWindowState>) {
                // Promissors go into Bodies and significators into their own list; ToState passes
                // them back in the same order.
                document.PrimaryDirections = SavedPrimaryDirectionsChart{
                    s.Params(),  s.Promissors(), s.Significators(), s.AspectAngles(),
                    s.Display(), s.Directions(), s.MaxYears()};
            } else if constexpr (std::is_same_v<S, Charts::TransitChartWindowState>) {
                document.Transit =
                    SavedTransitChart{s.Params(), s.Bodies(), s.NatalBodies(), s.AspectAngles(), s.Display()};
            } else if constexpr (std::is_same_v<S, Charts::NatalChartWindowState>) {
                document.Natal = SavedNatalChart{s.Params(), s.Bodies(), s.AspectAngles(), s.Display()};
            } else {
                // A new alternative added to the variant stops compilation here instead of being
                // taken for a mundane chart.
                static_assert(std::is_same_v<S, Charts::MundaneChartWindowState>);
                document.Mundane = SavedMundaneChart{s.Params(), s.Bodies(), s.AspectAngles(), s.Display()};
            }
            return document;
        },
        state);
}

// `logger` reaches only the two one-sense techniques. A document with both Transit and Natal
// filled opens as a transit chart, because the transit test comes first, and the natal payload is
// ignored.
ChartDocumentMapper::ChartWindowState ChartDocumentMapper::ToState(const ChartDocument& document,
                                                                   const ChartSettings& settings,
                                                                   const std::shared_ptr<ILogger>& logger) {
    if (const auto& p = document.SecondaryProgressions) {
        constexpr auto kind = ChartType::SecondaryProgressions;
        // The state constructors take the display first, unlike the saved structs, which keep it
        // after the lists. The KindText temporary lives until the whole return expression ends, so
        // the string_view made from it stays valid during the call.
        return Charts::SecondaryProgressionsChartWindowState(
            SanitizeDisplay(p->Display, settings, kind), p->Params, p->Bodies, p->NatalBodies, p->AspectAngles,
            SanitizeDirectDirections(p->Directions, KindText(kind), logger),
            SanitizeProgressionMaxYears(p->MaxYears, settings));
    }
    if (const auto& p = document.SolarArcDirections) {
        constexpr auto kind = ChartType::SolarArcDirections;
        return Charts::SolarArcDirectionsChartWindowState(
            SanitizeDisplay(p->Display, settings, kind), p->Params, p->Bodies, p->NatalBodies, p->AspectAngles,
            SanitizeDirectDirections(p->Directions, KindText(kind), logger),
            SanitizeSolarArcMaxYears(p->MaxYears, settings));
    }
    if (const auto& p = document.PrimaryDirections) {
        // Primary directions have both senses: converse directions stay.
        return Charts::PrimaryDirectionsChartWindowState(
            SanitizeDisplay(p->Display, settings, ChartType::PrimaryDirections), p->Params, p->Bodies,
            p->Significators, p->AspectAngles, SanitizeDirections(p->Directions),
            SanitizeMaxYears(p->MaxYears, settings));
    }
    if (const auto& p = document.Transit) {
        return Charts::TransitChartWindowState(SanitizeDisplay(p->Display, settings, ChartType::Transit), p->Params,
                                               p->Bodies, p->NatalBodies, p->AspectAngles);
    }
    if (const auto& p = document.Natal) {
        return Charts::NatalChartWindowState(SanitizeDisplay(p->Display, settings, ChartType::Natal), p->Params,
                                             p->Bodies, p->AspectAngles);
    }
    if (const auto& p = document.Mundane) {
        return Charts::MundaneChartWindowState(SanitizeDisplay(p->Display, settings, ChartType::Mundane), p->Params,
                                               p->Bodies, p->AspectAngles);
    }
    throw Lumo::ArgumentException("The document carries no chart.", "document");
}

ChartDisplayState ChartDocumentMapper::SanitizeDisplay(const std::optional<ChartDisplayState>& display,
                                                       const ChartSettings& settings, ChartType kind) {
    // Worked out from both settings and kind, because orientation is the one default here that
    // depends on the chart kind.
    const auto orientationDefault = ::Lumo::AppServices::SwissEph::DefaultOrientationOf(settings, kind);
    if (!display)
        return ChartDisplayState(orientationDefault, settings.DefaultHouseSystem, settings.DefaultCoordinateFormat,
                                 settings.DefaultShowBodyLatitude, settings.DefaultShowChartInformation,
                                 settings.DefaultParallelAspectDisplay, Charts::TimeStepUnit::Days);
    // An absent house system in a present display is a valid choice and is kept. Only a present
    // value outside the enumeration is replaced, and the emptiness test must come first because it
    // guards the dereference.
    const auto& houseSystem = display->HouseSystem();
    return ChartDisplayState(
        EnumExtensions::IsDefined(display->Orientation()) ? display->Orientation() : orientationDefault,
        !houseSystem || EnumExtensions::IsDefined(*houseSystem) ? houseSystem : settings.DefaultHouseSystem,
        EnumExtensions::IsDefined(display->CoordinateFormat()) ? display->CoordinateFormat()
                                                               : settings.DefaultCoordinateFormat,
        display->ShowBodyLatitude(), display->ShowChartInformation(),
        EnumExtensions::IsDefined(display->ParallelAspectDisplay()) ? display->ParallelAspectDisplay()
                                                                    : settings.DefaultParallelAspectDisplay,
        EnumExtensions::IsDefined(display->TimeStepUnit()) ? display->TimeStepUnit() : Charts::TimeStepUnit::Days);
}

std::vector<DirectionTuple> ChartDocumentMapper::SanitizeDirections(const ChartDirectionList& directions) {
    std::vector<DirectionTuple> kept;
    if (!directions) return kept;
    kept.reserve(directions->size());
    for (const auto& direction : *directions)
        if (EnumExtensions::IsDefined(direction.Mode()) && std::isfinite(direction.Aspect()))
            kept.push_back(direction);
    return kept;
}

std::vector<DirectionTuple> ChartDocumentMapper::SanitizeDirectDirections(const ChartDirectionList& directions,
                                                                          std::string_view chartType,
                                                                          const std::shared_ptr<ILogger>& logger) {
    // Filtering first means that what is not Direct below is Converse, so directions with an
    // undefined mode or a non-finite aspect are not counted as converse.
    std::vector<DirectionTuple> usable = SanitizeDirections(directions);
    // Direct entries move to the front in their file order. D1 C1 D2 C2 becomes D1 D2 C1 C2, with
    // firstConverse at index 2 and two entries to drop. A plain partition could reorder them.
    const auto firstConverse = std::stable_partition(usable.begin(), usable.end(), [](const DirectionTuple& d) {
        return d.Mode() == SwissEphemeris::DirectionMode::Direct;
    });
    // Must be counted before the erase, which shortens the vector and invalidates firstConverse.
    const auto dropped = static_cast<std::int32_t>(usable.end() - firstConverse);
    usable.erase(firstConverse, usable.end());
    if (dropped > 0 && logger)
        logger->LogInformation(
            "{Dropped} converse direction(s) dropped from a saved {ChartType} chart: the technique has one sense.",
            dropped, chartType);
    return usable;
}

std::int32_t ChartDocumentMapper::SanitizeMaxYears(std::optional<std::int32_t> maxYears,
                                                   const ChartSettings& settings) {
    return ClampYears(maxYears, settings.DefaultDirectionMaxYears);
}

std::int32_t ChartDocumentMapper::SanitizeSolarArcMaxYears(std::optional<std::int32_t> maxYears,
                                                           const ChartSettings& settings) {
    return ClampYears(maxYears, settings.DefaultSolarArcMaxYears);
}

std::int32_t ChartDocumentMapper::SanitizeProgressionMaxYears(std::optional<std::int32_t> maxYears,
                                                              const ChartSettings& settings) {
    return ClampYears(maxYears, settings.DefaultProgressionMaxYears);
}

} // namespace Orrivel::ChartFiles
