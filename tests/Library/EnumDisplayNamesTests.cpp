// Display texts, member names and item lists of the enumerations that users see.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "ChartContracts/TimeStepUnit.h"
#include "Library/EnumExtensions.h"
#include "Library/EnumItems.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/ArcMultiple.h"
#include "SwissEphemeris/BodyMetric.h"
#include "SwissEphemeris/BodyType.h"
#include "SwissEphemeris/ConverseDefinition.h"
#include "SwissEphemeris/DirectionFrame.h"
#include "SwissEphemeris/DirectionKey.h"
#include "SwissEphemeris/DirectionLatitudeMode.h"
#include "SwissEphemeris/DirectionMethod.h"
#include "SwissEphemeris/DirectionMode.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/HouseSystem.h"
#include "SwissEphemeris/LocalTimeKind.h"
#include "SwissEphemeris/MotionState.h"
#include "SwissEphemeris/ProgressedAngleMethod.h"
#include "SwissEphemeris/ProgressionDayType.h"
#include "SwissEphemeris/SecondaryProgressionRate.h"
#include "SwissEphemeris/SolarArcRate.h"
#include "SwissEphemeris/YearReckoning.h"
#include "SwissEphemeris/ZodiacSign.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;
using namespace Lumo::ChartContracts;
using Lumo::AppServices::SwissEph::ChartType;
using Lumo::Controls::Charts::TimeStepUnit;
using Lumo::Library::Enums::EnumExtensions;
using Lumo::Library::Enums::EnumItems;

using Listing = std::vector<std::pair<int, std::string>>;

// Flattens the items of one enumeration into pairs of integer and text. Every instantiation
// returns the same type whatever E is, so rows for unrelated enumerations can share one table, one
// function pointer type and one comparison.
template <class E> Listing ListItems() {
    Listing listing;
    // The order is taken over as GetItems delivers it. Nothing is sorted here, so a list in the
    // wrong order reaches the comparison unchanged and fails it.
    for (const auto& item : EnumItems::GetItems<E>())
        listing.emplace_back(static_cast<int>(item.Value()), item.Name());
    return listing;
}

// One row of the table. It holds a pointer to a ListItems instantiation rather than a finished
// list, so the items are fetched while the test runs and not while the table is being built.
struct ListingCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and may hold
    // only letters, digits and underscores.
    const char* Enumeration;
    Listing (*Actual)();
    // The complete list, not a sample. A member added to an enumeration fails its row until the
    // value and text are entered here too.
    Listing Expected;
};

// Has no state of its own; it only binds the row type to the parameterized test.
class EnumItemListing : public ::testing::TestWithParam<ListingCase> {};

// Every member, in value order, with its exact display text. The non-ASCII characters are spelled
// as UTF-8 bytes here so that a look-alike character (a hyphen for a minus sign, x for the
// multiplication sign) cannot pass.
TEST_P(EnumItemListing, ListsEveryMemberInValueOrderWithItsDisplayText) {
    // Vector equality needs the same length and equal pairs at each position, so a missing, extra,
    // renumbered, reordered or reworded member fails in the same way.
    EXPECT_EQ(GetParam().Actual(), GetParam().Expected);
}

// These are macros and not constants because only literals join at compile time, as in "1" DEG "
// per Year". Keeping the bytes in a literal of their own also ends the hex escape, which otherwise
// takes in every hex digit that follows: TIMES "1 (Whole Arc)" is C3 97 and then the character 1,
// while a single literal containing \x971 would be read as one escape too large for a char.
#define DEG "\xC2\xB0"
#define EMDASH "\xE2\x80\x94"
#define TIMES "\xC3\x97"
#define HALF "\xC2\xBD"
// Three bytes in UTF-8, against two for TIMES and two for HALF, so the prefix TIMES MINUS HALF of
// the negative half arc is seven bytes long and shows as three characters.
#define MINUS "\xE2\x88\x92"

// Each row becomes a separate test. The values are part of the expectation and need not be
// contiguous or start at zero: HouseSystem goes from 67 to 75, ZodiacSign starts at 1, and
// BodyType starts at -1 and has no 2. Value order is also not text order, since "Equal
// (Ascendant)" with 65 stands before "Alcabitus" with 66.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, EnumItemListing,
    ::testing::Values(
        ListingCase{"ZodiacSystem", ListItems<ZodiacSystem>, {{0, "Tropical"}, {1, "Sidereal"}}},
        ListingCase{"CoordinateOrigin",
                    ListItems<CoordinateOrigin>,
                    {{0, "Geocentric"}, {1, "Topocentric"}, {2, "Heliocentric"}}},
        ListingCase{"ReferencePlane", ListItems<ReferencePlane>, {{0, "Ecliptic"}, {1, "Equatorial"}}},
        ListingCase{"HouseSystem",
                    ListItems<HouseSystem>,
                    {{65, "Equal (Ascendant)"},
                     {66, "Alcabitus"},
                     {67, "Campanus"},
                     {75, "Koch"},
                     {77, "Morinus"},
                     {79, "Porphyry"},
                     {80, "Placidus"},
                     {82, "Regiomontanus"},
                     {84, "Topocentric (Polich/Page)"},
                     {86, "Vehlow Equal"},
                     {87, "Whole Sign"},
                     {88, "Meridian (Axial Rotation)"}}},
        ListingCase{"DirectionMethod",
                    ListItems<DirectionMethod>,
                    {{0, "Placidian Semi-Arc"}, {1, "Regiomontanus Position Circle"}}},
        ListingCase{"DirectionFrame", ListItems<DirectionFrame>, {{0, "Zodiacal"}, {1, "Mundane"}}},
        ListingCase{"DirectionLatitudeMode",
                    ListItems<DirectionLatitudeMode>,
                    {{0, "Ignore Latitude"},
                     {1, "Both Latitudes"},
                     {2, "Significator Latitude Only"},
                     {3, "Promissor Latitude Only"}}},
        ListingCase{"ConverseDefinition", ListItems<ConverseDefinition>, {{0, "Classical"}, {1, "Modern"}}},
        ListingCase{"DirectionKey",
                    ListItems<DirectionKey>,
                    {{0, "Ptolemy (1" DEG " per Year)"},
                     {1, "Naibod (59'08\" per Year)"},
                     {2, "Cardan (59'12\" per Year)"},
                     {3, "Kepler " EMDASH " Natal Solar Rate in RA"},
                     {4, "Natal Solar Rate in Longitude"},
                     {5, "Placidus " EMDASH " True Solar Arc in RA"},
                     {6, "User-Defined Rate"}}},
        ListingCase{"YearReckoning",
                    ListItems<YearReckoning>,
                    {{0, "Tropical Year (365.2422 Days)"}, {1, "Prophetic Year (360 Days, 30-Day Month)"}}},
        ListingCase{"SolarArcRate",
                    ListItems<SolarArcRate>,
                    {{0, "True Solar Arc"},
                     {1, "Naibod (59'08\" per Year)"},
                     {2, "1" DEG " per Year"},
                     {3, "User-Defined Rate"}}},
        ListingCase{"ProgressionDayType",
                    ListItems<ProgressionDayType>,
                    {{0, "Q2 " EMDASH " Standard (Solar Day)"}, {1, "Q1 " EMDASH " Bija (Sidereal Day)"}}},
        ListingCase{"ArcMultiple",
                    ListItems<ArcMultiple>,
                    {{0, TIMES "1 (Whole Arc)"},
                     {1, TIMES HALF " (Half Arc)"},
                     {2, TIMES "2 (Double Arc)"},
                     {3, TIMES MINUS "1 (Negative Arc)"},
                     {4, TIMES MINUS HALF " (Negative Half Arc)"},
                     {5, TIMES MINUS "2 (Negative Double Arc)"}}},
        ListingCase{"SecondaryProgressionRate",
                    ListItems<SecondaryProgressionRate>,
                    {{0, "Secondary (1 Day = 1 Year)"},
                     {1, "Tertiary (1 Day = 1 Lunar Month)"},
                     {2, "Minor (1 Lunar Month = 1 Year)"},
                     {3, "User-Defined Rate"}}},
        ListingCase{"ProgressedAngleMethod",
                    ListItems<ProgressedAngleMethod>,
                    {{0, "True Solar Arc in Longitude"},
                     {1, "True Solar Arc in Right Ascension"},
                     {2, "Naibod in Longitude"},
                     {3, "Naibod in Right Ascension"}}},
        ListingCase{"MotionState", ListItems<MotionState>, {{0, "Direct"}, {1, "Retrograde"}, {2, "Stationary"}}},
        ListingCase{"ZodiacSign",
                    ListItems<ZodiacSign>,
                    {{1, "Aries"},
                     {2, "Taurus"},
                     {3, "Gemini"},
                     {4, "Cancer"},
                     {5, "Leo"},
                     {6, "Virgo"},
                     {7, "Libra"},
                     {8, "Scorpio"},
                     {9, "Sagittarius"},
                     {10, "Capricorn"},
                     {11, "Aquarius"},
                     {12, "Pisces"}}},
        ListingCase{"ChartType",
                    ListItems<ChartType>,
                    {{0, "Mundane"},
                     {1, "Natal"},
                     {2, "Transit"},
                     {3, "Primary Directions"},
                     {4, "Solar Arc Directions"},
                     {5, "Secondary Progressions"}}},
        ListingCase{"ChartOrientation", ListItems<ChartOrientation>, {{0, "Horizon"}, {1, "Zodiac"}}},
        ListingCase{"CoordinateDisplayFormat",
                    ListItems<CoordinateDisplayFormat>,
                    {{0, "Sign Coordinates"}, {1, "Cycle Angles"}}},
        ListingCase{"ParallelAspectDisplay",
                    ListItems<ParallelAspectDisplay>,
                    {{0, "None"}, {1, "All"}, {2, "Parallels"}, {3, "Contraparallels"}}},
        ListingCase{
            "TimeStepUnit",
            ListItems<TimeStepUnit>,
            {{0, "Seconds"}, {1, "Minutes"}, {2, "Hours"}, {3, "Days"}, {4, "Weeks"}, {5, "Months"}, {6, "Years"}}},
        // Enumerations without fixed texts show their member names.
        ListingCase{"AmbiguousTimeResolution",
                    ListItems<AmbiguousTimeResolution>,
                    {{0, "Default"}, {1, "Earlier"}, {2, "Later"}}},
        ListingCase{"DirectionMode", ListItems<DirectionMode>, {{0, "Direct"}, {1, "Converse"}}},
        ListingCase{"BodyType",
                    ListItems<BodyType>,
                    {{-1, "Undefined"},
                     {0, "DiurnalAngle"},
                     {1, "Planet"},
                     {3, "LunarAxis"},
                     {4, "Barycenter"},
                     {5, "Asteroid"},
                     {6, "Centaur"},
                     {7, "Uranian"},
                     {8, "MeanLunarAxis"}}}),
    [](const auto& info) { return std::string(info.param.Enumeration); });

// The sort key is the display text, neither the value nor the member name. PolichPage therefore
// stands under T, because its text is "Topocentric (Polich/Page)".
TEST(EnumItemsTest, HouseSystemsSortedByNameFollowOrdinalOrderOfTheirTexts) {
    std::vector<std::string> names;
    for (const auto& item : EnumItems::GetItemsSortedByName<HouseSystem>())
        names.push_back(item.Name());
    // ElementsAre checks the length as well as the order, so a sort that lost or repeated one of
    // the twelve systems would fail too.
    EXPECT_THAT(names,
                ::testing::ElementsAre("Alcabitus", "Campanus", "Equal (Ascendant)", "Koch",
                                       "Meridian (Axial Rotation)", "Morinus", "Placidus", "Porphyry", "Regiomontanus",
                                       "Topocentric (Polich/Page)", "Vehlow Equal", "Whole Sign"));
    // Each item still carries its own value.
    EXPECT_EQ(EnumItems::GetItemsSortedByName<HouseSystem>().front().Value(), HouseSystem::Alcabitus);
    // The two ends tell a name sort from a value sort. By value the list would start with 65,
    // "Equal (Ascendant)", and end with 88, "Meridian (Axial Rotation)"; by text it runs from
    // Alcabitus (66) to Whole Sign (87).
    EXPECT_EQ(EnumItems::GetItemsSortedByName<HouseSystem>().back().Value(), HouseSystem::WholeSign);
}

// The result has the values in the order 2, 1, 0, 3, which differs from the declared order and so
// cannot come from an unsorted list.
TEST(EnumItemsTest, SortingByNameIsOrdinalSoUpperCaseComesBeforeLowerCase) {
    // "Q2 ..." and "Q1 ..." sort by digit; "True Solar Arc" (T) before "User-Defined Rate" (U) but
    // after "Naibod ..." (N) and "1° per Year" (a digit sorts first).
    std::vector<SolarArcRate> values;
    // Values are collected instead of texts, which also shows that each value moved together with
    // the text it was sorted by.
    for (const auto& item : EnumItems::GetItemsSortedByName<SolarArcRate>())
        values.push_back(item.Value());
    EXPECT_THAT(values, ::testing::ElementsAre(SolarArcRate::OneDegreePerYear, SolarArcRate::Naibod,
                                               SolarArcRate::TrueSolarArc, SolarArcRate::UserDefined));
}

// A caller may change the list it holds without affecting later callers. After clear() the next
// call still delivers both members, Tropical and Sidereal.
TEST(EnumItemsTest, EachCallBuildsANewList) {
    auto first = EnumItems::GetItems<ZodiacSystem>();
    first.clear();
    EXPECT_EQ(EnumItems::GetItems<ZodiacSystem>().size(), 2u);
}

// A value without a member does not throw. Both text functions fall back to the decimal number,
// with its sign, so damaged or newer data can still be shown.
TEST(EnumExtensionsTest, AValueWithoutAMemberShowsItsNumber) {
    EXPECT_EQ(EnumExtensions::GetDescription(static_cast<HouseSystem>(90)), "90");
    // The value 2 lies in the gap between Planet (1) and LunarAxis (3). Comparing with the
    // smallest and largest member would accept it, so the lookup has to go by the members
    // themselves.
    EXPECT_EQ(EnumExtensions::GetDescription(static_cast<BodyType>(2)), "2");
    EXPECT_EQ(EnumExtensions::GetDescription(static_cast<ZodiacSystem>(-7)), "-7");
    // The highest ChartType is 5, so this is the first value past the end.
    EXPECT_EQ(EnumExtensions::GetName(static_cast<ChartType>(6)), "6");
    // Since the text functions answer for any value, IsDefined is the way to tell a real member
    // from a number shown in its place.
    EXPECT_FALSE(EnumExtensions::IsDefined(static_cast<HouseSystem>(90)));
}

// The member name is used exactly as it is spelled in the code: LongitudeSpeed is not split into
// words.
TEST(EnumExtensionsTest, AMemberWithoutAFixedTextShowsItsName) {
    EXPECT_EQ(EnumExtensions::GetDescription(DirectionMode::Converse), "Converse");
    EXPECT_EQ(EnumExtensions::GetDescription(LocalTimeKind::Nonexistent), "Nonexistent");
    EXPECT_EQ(EnumExtensions::GetDescription(BodyMetric::LongitudeSpeed), "LongitudeSpeed");
}

// The two texts of a member serve different purposes. The description is for reading and may be
// reworded freely, while the name goes into a settings file name, so renaming the member would
// change which file is looked for.
TEST(EnumExtensionsTest, MemberNamesNameChartKindsInSettingsFileNames) {
    EXPECT_EQ(EnumExtensions::GetDescription(ChartType::SolarArcDirections), "Solar Arc Directions");
    EXPECT_EQ(EnumExtensions::GetName(ChartType::SolarArcDirections) + "ChartAspectSettings.json",
              "SolarArcDirectionsChartAspectSettings.json");
    // The description of this member contains a slash, which could not stand in a file name; the
    // name has none.
    EXPECT_EQ(EnumExtensions::GetName(HouseSystem::PolichPage), "PolichPage");
}

// Parsing is the inverse of GetName, not of GetDescription. A failure is reported as an empty
// optional and not by an exception.
TEST(EnumExtensionsTest, NamesParseBackExactlyAndCaseSensitively) {
    EXPECT_EQ(EnumExtensions::TryParseName<ChartType>("SecondaryProgressions"), ChartType::SecondaryProgressions);
    // Differs from the accepted text only in the case of its first letter.
    EXPECT_EQ(EnumExtensions::TryParseName<ChartType>("secondaryProgressions"), std::nullopt);
    // This is the display text with its space, which is refused although it is what users see.
    EXPECT_EQ(EnumExtensions::TryParseName<ChartType>("Secondary Progressions"), std::nullopt);
    // Empty text yields no value; it does not fall back to Mundane, the member with value 0.
    EXPECT_EQ(EnumExtensions::TryParseName<ChartType>(""), std::nullopt);
}

} // namespace
