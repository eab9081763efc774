/*
 * Binds the chart settings to their JSON file and repairs what was read from it. The constructor
 * hands the base class the defaults and a file store, and the base reaches the document type
 * through the overrides Sanitize and Clone. Sanitize works in place, value by value: a bad value
 * falls back to a default or to the nearest bound, and the rest of the document is kept.
 */
#include "AppServices.SwissEph/ChartSettingsService.h"

#include "AppServices.SwissEph/ChartSettingsSerializationContext.h"
#include "Infrastructure/JsonFileStore.h"
#include "Library/EnumExtensions.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Lumo::AppServices::SwissEph {

namespace {

using Library::Enums::EnumExtensions;

std::shared_ptr<Logging::ILogger> OrNull(std::shared_ptr<Logging::ILogger> logger) {
    return logger ? std::move(logger) : Logging::NullLogger::Instance();
}

template <class E>
void DefinedOr(E& value, E fallback) {
    if (!EnumExtensions::IsDefined(value)) value = fallback;
}

// The finite test is needed because NaN <= 0 is false, so NaN would pass the second test; it also
// stops infinity, which could not be written as JSON.
void PositiveRate(double& value) {
    if (!std::isfinite(value) || value <= 0) value = 1.0;
}

// 0 becomes 1, 500 becomes 360 and 90 stays.
void ClampYears(std::int32_t& value) { value = std::clamp(value, 1, 360); }

// Empty or white space only, Unicode spaces included.
bool IsBlank(const std::string& text) { return QString::fromStdString(text).trimmed().isEmpty(); }

} // namespace

// The logger is copied into both places, not moved: the evaluation order of the arguments is not
// fixed, so moving it into one could leave the other with null.
ChartSettingsService::ChartSettingsService(Infrastructure::Interfaces::IAppDataService& appData,
                                           std::shared_ptr<Logging::ILogger> logger)
    : SettingsDocumentService<ChartSettings>(
          ChartSettings(),
          std::make_unique<Infrastructure::JsonFileStore<ChartSettings>>(
              appData.GetProductDataFolder() / "ChartSettings.json", ChartSettingsSerializationContext::TypeInfo(),
              OrNull(logger)),
          logger) {}

// CopyFrom skips the legacy members, so they are empty in the copy. Nothing is lost once Sanitize
// has run, as it moves their values and clears them.
ChartSettings ChartSettingsService::Clone(const ChartSettings& document) const {
    ChartSettings copy;
    copy.CopyFrom(document);
    return copy;
}

double ChartSettingsService::SanitizeRadius(double value, double fallback) {
    return std::isfinite(value) && value > 0 && value < 1 ? value : fallback;
}

void ChartSettingsService::Sanitize(ChartSettings& d) const {
    const ChartSettings defaults;

    // A null list, map or text never gets this far: the reader keeps the default for it.
    if (d.SignColors.size() != 12) d.SignColors = defaults.SignColors;

    d.OuterBandInnerRadius = SanitizeRadius(d.OuterBandInnerRadius, defaults.OuterBandInnerRadius);
    d.InnerBandInnerRadius = SanitizeRadius(d.InnerBandInnerRadius, defaults.InnerBandInnerRadius);
    // The radii are also checked as a pair, after each was checked alone, and are reset together
    // so that they match. An outer 0.6 with an inner 1.5 first becomes 0.6 and 0.69, which is out
    // of order, so both return to 0.84 and 0.69. An outer 0.6 with an inner 0.3 is in order but
    // sums to 0.9, and is reset too.
    if (d.InnerBandInnerRadius >= d.OuterBandInnerRadius || d.OuterBandInnerRadius + d.InnerBandInnerRadius <= 1.0) {
        d.OuterBandInnerRadius = defaults.OuterBandInnerRadius;
        d.InnerBandInnerRadius = defaults.InnerBandInnerRadius;
    }

    // A legacy value overrides the current key when the file has both. This must come before the
    // DefinedOr calls, so that an undefined legacy number is replaced as well.
    if (d.LegacyCoordinateFormat) {
        d.DefaultCoordinateFormat = *d.LegacyCoordinateFormat;
        d.LegacyCoordinateFormat.reset();
    }
    if (d.LegacyShowChartInformation) {
        d.DefaultShowChartInformation = *d.LegacyShowChartInformation;
        d.LegacyShowChartInformation.reset();
    }

    if (IsBlank(d.DefaultLocationName)) d.DefaultLocationName = defaults.DefaultLocationName;

    DefinedOr(d.DefaultCoordinateFormat, defaults.DefaultCoordinateFormat);
    DefinedOr(d.DefaultZodiacSystem, defaults.DefaultZodiacSystem);
    DefinedOr(d.DefaultCoordinateOrigin, defaults.DefaultCoordinateOrigin);
    DefinedOr(d.DefaultReferencePlane, defaults.DefaultReferencePlane);
    // An empty optional means no houses and is a valid choice, so only a held value is tested.
    if (d.DefaultHouseSystem && !EnumExtensions::IsDefined(*d.DefaultHouseSystem))
        d.DefaultHouseSystem = SwissEphemeris::HouseSystem::WholeSign;
    DefinedOr(d.MundaneOrientation, defaults.MundaneOrientation);
    DefinedOr(d.NatalOrientation, defaults.NatalOrientation);
    DefinedOr(d.TransitOrientation, defaults.TransitOrientation);
    DefinedOr(d.DefaultParallelAspectDisplay, defaults.DefaultParallelAspectDisplay);
    DefinedOr(d.PrimaryDirectionsOrientation, defaults.PrimaryDirectionsOrientation);
    DefinedOr(d.SolarArcDirectionsOrientation, defaults.SolarArcDirectionsOrientation);
    DefinedOr(d.SecondaryProgressionsOrientation, defaults.SecondaryProgressionsOrientation);
    DefinedOr(d.DefaultDirectionMethod, defaults.DefaultDirectionMethod);
    DefinedOr(d.DefaultDirectionFrame, defaults.DefaultDirectionFrame);
    DefinedOr(d.DefaultDirectionLatitudeMode, defaults.DefaultDirectionLatitudeMode);
    DefinedOr(d.DefaultConverseDefinition, defaults.DefaultConverseDefinition);
    DefinedOr(d.DefaultDirectionKey, defaults.DefaultDirectionKey);

    // The rate rule holds whatever the rate choice says: a user rate is kept usable for when the
    // user-defined rate is chosen later.
    PositiveRate(d.DefaultDirectionUserKeyRate);
    DefinedOr(d.DefaultYearReckoning, defaults.DefaultYearReckoning);
    ClampYears(d.DefaultDirectionMaxYears);

    DefinedOr(d.DefaultSolarArcRate, defaults.DefaultSolarArcRate);
    PositiveRate(d.DefaultSolarArcUserRate);
    DefinedOr(d.DefaultSolarArcDayType, defaults.DefaultSolarArcDayType);
    DefinedOr(d.DefaultSolarArcMultiple, defaults.DefaultSolarArcMultiple);
    DefinedOr(d.DefaultSolarArcYearReckoning, defaults.DefaultSolarArcYearReckoning);
    ClampYears(d.DefaultSolarArcMaxYears);

    DefinedOr(d.DefaultProgressionRate, defaults.DefaultProgressionRate);
    PositiveRate(d.DefaultProgressionUserRate);
    DefinedOr(d.DefaultProgressionDayType, defaults.DefaultProgressionDayType);
    DefinedOr(d.DefaultProgressedAngleMethod, defaults.DefaultProgressedAngleMethod);
    DefinedOr(d.DefaultProgressionYearReckoning, defaults.DefaultProgressionYearReckoning);
    ClampYears(d.DefaultProgressionMaxYears);
}

} // namespace Lumo::AppServices::SwissEph
