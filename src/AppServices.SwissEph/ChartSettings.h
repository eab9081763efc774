#pragma once
// The user's defaults for new charts and for the look of the wheel: the default place and frame,
// the display defaults, the wheel orientation of each chart kind, the colours of the signs and the
// bodies, the proportions of the wheel's two bands, and the technique defaults of the three
// directed chart kinds. Stored as "ChartSettings.json" (see ChartSettingsSerializationContext).
//
// Mutable, no value equality. The members are declared in the order of the keys in the file.
// Colours are texts: "#" and eight hexadecimal digits, alpha first; they are not checked here.
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "SwissEphemeris/ArcMultiple.h"
#include "SwissEphemeris/ConverseDefinition.h"
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/DirectionFrame.h"
#include "SwissEphemeris/DirectionKey.h"
#include "SwissEphemeris/DirectionLatitudeMode.h"
#include "SwissEphemeris/DirectionMethod.h"
#include "SwissEphemeris/HouseSystem.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/ProgressedAngleMethod.h"
#include "SwissEphemeris/ProgressionDayType.h"
#include "SwissEphemeris/ReferencePlane.h"
#include "SwissEphemeris/SecondaryProgressionRate.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/SolarArcRate.h"
#include "SwissEphemeris/YearReckoning.h"
#include "SwissEphemeris/ZodiacSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Lumo::AppServices::SwissEph {

class ChartSettings {
public:
    // Body number (Body::Nbr) to colour text, in insertion order (the file lists them in that
    // order). Each body number appears at most once; a body without an entry has no colour here.
    using BodyColorMap = std::vector<std::pair<std::int32_t, std::string>>;

    // Every key at its default.
    ChartSettings();

    std::vector<std::string> SignColors;
    BodyColorMap BodyColors;
    std::string DefaultBodyColor = "#FF6B7280";
    std::string DefaultLocationName;
    ChartContracts::CoordinateDisplayFormat DefaultCoordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    SwissEphemeris::ZodiacSystem DefaultZodiacSystem = SwissEphemeris::ZodiacSystem::Tropical;
    SwissEphemeris::CoordinateOrigin DefaultCoordinateOrigin = SwissEphemeris::CoordinateOrigin::Geocentric;
    SwissEphemeris::ReferencePlane DefaultReferencePlane = SwissEphemeris::ReferencePlane::Ecliptic;
    // None: new charts are drawn without houses.
    std::optional<SwissEphemeris::HouseSystem> DefaultHouseSystem = SwissEphemeris::HouseSystem::WholeSign;
    ChartContracts::ChartOrientation MundaneOrientation = ChartContracts::ChartOrientation::Zodiac;
    ChartContracts::ChartOrientation NatalOrientation = ChartContracts::ChartOrientation::Horizon;
    ChartContracts::ChartOrientation TransitOrientation = ChartContracts::ChartOrientation::Horizon;
    ChartContracts::ChartOrientation PrimaryDirectionsOrientation = ChartContracts::ChartOrientation::Horizon;
    ChartContracts::ChartOrientation SolarArcDirectionsOrientation = ChartContracts::ChartOrientation::Horizon;
    ChartContracts::ChartOrientation SecondaryProgressionsOrientation = ChartContracts::ChartOrientation::Horizon;
    ChartContracts::ParallelAspectDisplay DefaultParallelAspectDisplay = ChartContracts::ParallelAspectDisplay::None;
    bool DefaultShowChartInformation = false;
    bool DefaultShowBodyLatitude = false;

    SwissEphemeris::DirectionMethod DefaultDirectionMethod = SwissEphemeris::DirectionMethod::SemiArc;
    SwissEphemeris::DirectionFrame DefaultDirectionFrame = SwissEphemeris::DirectionFrame::Zodiacal;
    SwissEphemeris::DirectionLatitudeMode DefaultDirectionLatitudeMode = SwissEphemeris::DirectionLatitudeMode::None;
    SwissEphemeris::ConverseDefinition DefaultConverseDefinition = SwissEphemeris::ConverseDefinition::Classical;
    SwissEphemeris::DirectionKey DefaultDirectionKey = SwissEphemeris::DirectionKey::Ptolemy;
    double DefaultDirectionUserKeyRate = 1.0; // degrees of arc per year
    SwissEphemeris::YearReckoning DefaultYearReckoning = SwissEphemeris::YearReckoning::Tropical;
    std::int32_t DefaultDirectionMaxYears = 90;

    SwissEphemeris::SolarArcRate DefaultSolarArcRate = SwissEphemeris::SolarArcRate::TrueSolarArc;
    double DefaultSolarArcUserRate = 1.0; // degrees of arc per year
    SwissEphemeris::ProgressionDayType DefaultSolarArcDayType = SwissEphemeris::ProgressionDayType::Q2Standard;
    SwissEphemeris::ArcMultiple DefaultSolarArcMultiple = SwissEphemeris::ArcMultiple::Whole;
    SwissEphemeris::YearReckoning DefaultSolarArcYearReckoning = SwissEphemeris::YearReckoning::Tropical;
    std::int32_t DefaultSolarArcMaxYears = 90;

    SwissEphemeris::SecondaryProgressionRate DefaultProgressionRate = SwissEphemeris::SecondaryProgressionRate::Secondary;
    double DefaultProgressionUserRate = 1.0; // progressed days per year of life
    SwissEphemeris::ProgressionDayType DefaultProgressionDayType = SwissEphemeris::ProgressionDayType::Q2Standard;
    SwissEphemeris::ProgressedAngleMethod DefaultProgressedAngleMethod = SwissEphemeris::ProgressedAngleMethod::SolarArcLongitude;
    SwissEphemeris::YearReckoning DefaultProgressionYearReckoning = SwissEphemeris::YearReckoning::Tropical;
    std::int32_t DefaultProgressionMaxYears = 90;

    // Fractions of the wheel's outer radius.
    double OuterBandInnerRadius = 0.84;
    double InnerBandInnerRadius = 0.69;

    // Read from older files only ("CoordinateFormat", "ShowChartInformation"); a load moves them
    // into DefaultCoordinateFormat and DefaultShowChartInformation and clears them.
    std::optional<ChartContracts::CoordinateDisplayFormat> LegacyCoordinateFormat;
    std::optional<bool> LegacyShowChartInformation;

    // Copies every current key (new sign list and colour map with the same entries in the same
    // order); the two legacy members are left alone.
    void CopyFrom(const ChartSettings& other);

    // The technique defaults as records. Their constructors refuse a user rate that is NaN or not
    // positive when the user-defined rate is chosen (ArgumentOutOfRangeException); a loaded document
    // never holds such a rate. The max-years keys are not part of the records.
    SwissEphemeris::PrimaryDirectionSettings ToDirectionSettings() const;
    void ApplyDirectionSettings(const SwissEphemeris::PrimaryDirectionSettings& settings);
    SwissEphemeris::SolarArcDirectionSettings ToSolarArcSettings() const;
    void ApplySolarArcSettings(const SwissEphemeris::SolarArcDirectionSettings& settings);
    SwissEphemeris::SecondaryProgressionSettings ToProgressionSettings() const;
    void ApplyProgressionSettings(const SwissEphemeris::SecondaryProgressionSettings& settings);

    // The 12 sign colours in zodiac order from Aries, four colours repeating; a new list each call.
    static std::vector<std::string> CreateDefaultSignColors();
    // The 34 default body colours (no entry for the Vertex); a new map each call.
    static BodyColorMap CreateDefaultBodyColors();
};

} // namespace Lumo::AppServices::SwissEph
