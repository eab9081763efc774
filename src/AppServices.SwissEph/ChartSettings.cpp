/*
 * Holds the chart defaults and converts parts of them to and from the calculation library's
 * settings objects. Each of the three techniques (primary directions, solar arc, secondary
 * progressions) has a To method that builds such an object from the Default fields and an Apply
 * method that writes one back into the same fields. The constructor fills in the colours and
 * location name, and CopyFrom transfers values from another instance.
 */
#include "AppServices.SwissEph/ChartSettings.h"

#include "SwissEphemeris/Location.h"

namespace Lumo::AppServices::SwissEph {

// The location is kept by name only. ChartDefaultLocation::Find later looks for exactly that text,
// so a renamed location is no longer matched.
ChartSettings::ChartSettings()
    : SignColors(CreateDefaultSignColors()),
      BodyColors(CreateDefaultBodyColors()),
      DefaultLocationName(SwissEphemeris::Location::Default()->Name()) {}

// Copies field by field into the existing object, so references to this instance stay valid. A
// field added to the class must be added here too, or the target silently keeps its old value.
void ChartSettings::CopyFrom(const ChartSettings& other) {
    // The two colour collections are copied as values, so later changes to one instance's colours
    // do not show in the other.
    SignColors = std::vector<std::string>(other.SignColors);
    BodyColors = BodyColorMap(other.BodyColors);
    DefaultBodyColor = other.DefaultBodyColor;
    DefaultLocationName = other.DefaultLocationName;
    DefaultCoordinateFormat = other.DefaultCoordinateFormat;
    DefaultZodiacSystem = other.DefaultZodiacSystem;
    DefaultCoordinateOrigin = other.DefaultCoordinateOrigin;
    DefaultReferencePlane = other.DefaultReferencePlane;
    DefaultHouseSystem = other.DefaultHouseSystem;
    MundaneOrientation = other.MundaneOrientation;
    NatalOrientation = other.NatalOrientation;
    TransitOrientation = other.TransitOrientation;
    PrimaryDirectionsOrientation = other.PrimaryDirectionsOrientation;
    SolarArcDirectionsOrientation = other.SolarArcDirectionsOrientation;
    SecondaryProgressionsOrientation = other.SecondaryProgressionsOrientation;
    DefaultParallelAspectDisplay = other.DefaultParallelAspectDisplay;
    DefaultShowChartInformation = other.DefaultShowChartInformation;
    DefaultShowBodyLatitude = other.DefaultShowBodyLatitude;
    DefaultDirectionMethod = other.DefaultDirectionMethod;
    DefaultDirectionFrame = other.DefaultDirectionFrame;
    DefaultDirectionLatitudeMode = other.DefaultDirectionLatitudeMode;
    DefaultConverseDefinition = other.DefaultConverseDefinition;
    DefaultDirectionKey = other.DefaultDirectionKey;
    DefaultDirectionUserKeyRate = other.DefaultDirectionUserKeyRate;
    DefaultYearReckoning = other.DefaultYearReckoning;
    // The three MaxYears fields, this one and those for solar arc and progressions, are carried
    // over only here; the To and Apply methods do not touch them.
    DefaultDirectionMaxYears = other.DefaultDirectionMaxYears;
    DefaultSolarArcRate = other.DefaultSolarArcRate;
    DefaultSolarArcUserRate = other.DefaultSolarArcUserRate;
    DefaultSolarArcDayType = other.DefaultSolarArcDayType;
    DefaultSolarArcMultiple = other.DefaultSolarArcMultiple;
    DefaultSolarArcYearReckoning = other.DefaultSolarArcYearReckoning;
    DefaultSolarArcMaxYears = other.DefaultSolarArcMaxYears;
    DefaultProgressionRate = other.DefaultProgressionRate;
    DefaultProgressionUserRate = other.DefaultProgressionUserRate;
    DefaultProgressionDayType = other.DefaultProgressionDayType;
    DefaultProgressedAngleMethod = other.DefaultProgressedAngleMethod;
    DefaultProgressionYearReckoning = other.DefaultProgressionYearReckoning;
    DefaultProgressionMaxYears = other.DefaultProgressionMaxYears;
    OuterBandInnerRadius = other.OuterBandInnerRadius;
    InnerBandInnerRadius = other.InnerBandInnerRadius;
}

// The arguments are matched by position, so their order must follow the constructor's parameters.
// The object is a snapshot: later changes to these fields do not reach it.
SwissEphemeris::PrimaryDirectionSettings ChartSettings::ToDirectionSettings() const {
    return SwissEphemeris::PrimaryDirectionSettings(DefaultDirectionMethod, DefaultDirectionFrame,
                                                    DefaultDirectionLatitudeMode, DefaultConverseDefinition,
                                                    DefaultDirectionKey, DefaultDirectionUserKeyRate,
                                                    DefaultYearReckoning);
}

// Writes back the same seven fields that ToDirectionSettings reads. A setting added to one of the
// two methods belongs in the other as well, or it is lost on the way through the settings object.
void ChartSettings::ApplyDirectionSettings(const SwissEphemeris::PrimaryDirectionSettings& settings) {
    DefaultDirectionMethod = settings.Method();
    DefaultDirectionFrame = settings.Frame();
    DefaultDirectionLatitudeMode = settings.LatitudeMode();
    DefaultConverseDefinition = settings.ConverseDefinition();
    DefaultDirectionKey = settings.Key();
    DefaultDirectionUserKeyRate = settings.UserKeyRate();
    DefaultYearReckoning = settings.YearReckoning();
}

// Passes five values by position. The user rate goes along whichever rate is chosen, so a stored
// user rate is not lost while another rate is in use.
SwissEphemeris::SolarArcDirectionSettings ChartSettings::ToSolarArcSettings() const {
    return SwissEphemeris::SolarArcDirectionSettings(DefaultSolarArcRate, DefaultSolarArcUserRate,
                                                     DefaultSolarArcDayType, DefaultSolarArcMultiple,
                                                     DefaultSolarArcYearReckoning);
}

// Counterpart of ToSolarArcSettings over the same five fields; ArcMultiple lands in
// DefaultSolarArcMultiple. DefaultSolarArcMaxYears keeps its value.
void ChartSettings::ApplySolarArcSettings(const SwissEphemeris::SolarArcDirectionSettings& settings) {
    DefaultSolarArcRate = settings.Rate();
    DefaultSolarArcUserRate = settings.UserRate();
    DefaultSolarArcDayType = settings.DayType();
    DefaultSolarArcMultiple = settings.ArcMultiple();
    DefaultSolarArcYearReckoning = settings.YearReckoning();
}

// Follows the pattern of the solar arc pair, but with an angle method in fourth place where solar
// arc has its multiple.
SwissEphemeris::SecondaryProgressionSettings ChartSettings::ToProgressionSettings() const {
    return SwissEphemeris::SecondaryProgressionSettings(DefaultProgressionRate, DefaultProgressionUserRate,
                                                        DefaultProgressionDayType, DefaultProgressedAngleMethod,
                                                        DefaultProgressionYearReckoning);
}

// Overwrites the five fields unconditionally, so the caller must pass a complete settings object
// and not just the changed values. DefaultProgressionMaxYears stays as it was.
void ChartSettings::ApplyProgressionSettings(const SwissEphemeris::SecondaryProgressionSettings& settings) {
    DefaultProgressionRate = settings.Rate();
    DefaultProgressionUserRate = settings.UserRate();
    DefaultProgressionDayType = settings.DayType();
    DefaultProgressedAngleMethod = settings.AngleMethod();
    DefaultProgressionYearReckoning = settings.YearReckoning();
}

// Returns a new list each time, so an instance can change its own colours without altering the
// defaults of others.
std::vector<std::string> ChartSettings::CreateDefaultSignColors() {
    // Fire, earth, air and water signs in turn.
    static constexpr const char* Elements[4] = {"#FFC0392B", "#FF2E7D32", "#FFB8960B", "#FF1E64B4"};
    std::vector<std::string> colors;
    colors.reserve(12);
    // The remainder by 4 repeats the four colours three times over the twelve signs. Sign 0 takes
    // entry 0 (fire), sign 5 takes 5 % 4 = 1 (earth) and sign 11 takes 3 (water).
    for (int sign = 0; sign < 12; ++sign) colors.emplace_back(Elements[sign % 4]);
    return colors;
}

// Keys are body numbers, not positions, which is why they jump from 20 to 40 and from 47 to 1000.
// Each number occurs once. Related points share a colour on purpose of the table's values: 10 with
// 11, 12 with 13, 1000 with 1001 and 1002 with 1003, so changing one alone makes its pair differ.
ChartSettings::BodyColorMap ChartSettings::CreateDefaultBodyColors() {
    return BodyColorMap{
        {0, "#FFB8860B"},    // Sun
        {1, "#FF64707C"},    // Moon
        {2, "#FFB06A10"},    // Mercury
        {3, "#FF2E8B57"},    // Venus
        {4, "#FFC03030"},    // Mars
        {5, "#FF6A5ACD"},    // Jupiter
        {6, "#FF6E5844"},    // Saturn
        {7, "#FF1F9A9A"},    // Uranus
        {8, "#FF4169E1"},    // Neptune
        {9, "#FF8B3A62"},    // Pluto
        {55, "#FF7D5BC7"},   // Tenet
        {10, "#FF6B8E23"},   // mean lunar node
        {11, "#FF6B8E23"},   // true lunar node
        {12, "#FF707070"},   // mean lunar apogee
        {13, "#FF707070"},   // osculating lunar apogee
        {14, "#FF20603D"},   // Earth
        {15, "#FFA0522D"},   // Chiron
        {16, "#FF8A6D3B"},   // Pholus
        {17, "#FF557055"},   // Ceres
        {18, "#FF708555"},   // Pallas
        {19, "#FF9A6A8A"},   // Juno
        {20, "#FFBB7722"},   // Vesta
        {40, "#FF9A4F86"},   // Cupido
        {41, "#FF4A4F42"},   // Hades
        {42, "#FF3E6FA8"},   // Zeus
        {43, "#FF7C58B0"},   // Kronos
        {44, "#FFB56A4A"},   // Apollon
        {45, "#FF4E6E7E"},   // Admetos
        {46, "#FF8F3B2F"},   // Vulkanus
        {47, "#FF867FB5"},   // Poseidon
        {1000, "#FF66707C"}, // Ascendant
        {1001, "#FF66707C"}, // Midheaven
        {1002, "#FF6E6E68"}, // Descendant
        {1003, "#FF6E6E68"}, // Imum Coeli
    };
}

} // namespace Lumo::AppServices::SwissEph
