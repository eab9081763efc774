#pragma once
// Turns a chart window's savable state into the document a chart file holds, and a document read
// from a file back into a window state.
//
// On the way in it repairs what a hand-edited or foreign file may carry, each value by itself:
// display values outside their enumerations (replaced by the chart settings' defaults), directions
// that cannot be used (dropped), converse directions in the two techniques that have only one sense
// (dropped, with one log line) and year spans outside 1 to 360 (clamped). It never refuses a document
// that has a payload. Other enumeration values (the frame, the technique settings) pass on as read:
// whoever uses them checks them.
//
// Saving: state captured by the chart view model -> ToDocument -> ChartFileSerializer::Serialize.
// Opening: ChartFileSerializer::TryDeserialize gives Success -> ToState with the chart settings in
// force and the chart services' logger -> the view-model factory builds the chart from the state,
// and the state the new view model captures is recorded as its saved state (so a repaired file does
// not open as changed).
//
// No state is kept: every function may run on any thread.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ChartType.h"
#include "ChartFiles/ChartDocument.h"
#include "Common/Logging.h"
#include "Controls.Charts/WindowStates/ChartWindowState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Orrivel::ChartFiles {

class ChartDocumentMapper {
public:
    using ChartWindowState = ::Lumo::Controls::Charts::ChartWindowState;
    using ChartSettings = ::Lumo::AppServices::SwissEph::ChartSettings;
    using ChartType = ::Lumo::AppServices::SwissEph::ChartType;
    using ILogger = ::Lumo::Logging::ILogger;
    using DirectionTuple = ::Lumo::ChartContracts::DirectionTuple;

    ChartDocumentMapper() = delete;

    // A document of schema version 1 whose ChartType names the state's kind and whose only payload
    // is the kind's, filled from the state as it is (nothing is checked or copied beyond the values).
    static ChartDocument ToDocument(const ChartWindowState& state);

    // The window state of the document's kind: the first payload present, in the order secondary
    // progressions, solar arc, primary directions, transit, natal, mundane (ChartType is not read),
    // with the repairs above. `logger` may be null. Throws Lumo::ArgumentException (parameter
    // "document") "The document carries no chart." when no payload is present.
    static ChartWindowState ToState(const ChartDocument& document, const ChartSettings& settings,
                                    const std::shared_ptr<ILogger>& logger);

    // A new display state: each member kept when it names a member of its enumeration, else the
    // kind's orientation default, DefaultHouseSystem, DefaultCoordinateFormat,
    // DefaultParallelAspectDisplay, or Days for the time-step unit. An absent display takes all of
    // them (and the two flags) from the settings.
    static ChartDisplayState SanitizeDisplay(const std::optional<ChartDisplayState>& display,
                                             const ChartSettings& settings, ChartType kind);

    // The directions whose mode is Direct or Converse and whose aspect is finite, in order; an absent
    // list gives an empty one.
    static std::vector<DirectionTuple> SanitizeDirections(const ChartDirectionList& directions);

    // SanitizeDirections, then only the direct ones. When converse directions were dropped and a
    // logger is given, logs once at Information: "{Dropped} converse direction(s) dropped from a
    // saved {ChartType} chart: the technique has one sense."
    static std::vector<DirectionTuple> SanitizeDirectDirections(const ChartDirectionList& directions,
                                                                std::string_view chartType,
                                                                const std::shared_ptr<ILogger>& logger);

    // A value present clamped to 1 to 360; an absent one the settings default of the technique
    // (DefaultDirectionMaxYears, DefaultSolarArcMaxYears, DefaultProgressionMaxYears), unclamped.
    static std::int32_t SanitizeMaxYears(std::optional<std::int32_t> maxYears, const ChartSettings& settings);
    static std::int32_t SanitizeSolarArcMaxYears(std::optional<std::int32_t> maxYears, const ChartSettings& settings);
    static std::int32_t SanitizeProgressionMaxYears(std::optional<std::int32_t> maxYears,
                                                    const ChartSettings& settings);
};

} // namespace Orrivel::ChartFiles
