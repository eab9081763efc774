// The application's presentation adapter must hand the chart view models exactly what the wheel library
// writes and builds: the same texts, an appearance equal by value for equal inputs, and one change
// notice per theme switch.
#include "ChartTestEnvironment.h"

#include "ChartEngine/ChartMoment.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"
#include "Controls.Charts/Layout/BodyMetricsFormatter.h"
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"
#include "Controls.Charts/Layout/ChartEntityDescriber.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartThemePalette.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "PresentationServices/Theming/ThemeManager.h"
#include "SwissEphemeris/Location.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using Lumo::AppServices::SwissEph::ChartSettings;
using Lumo::AppServices::SwissEph::ParallelAspectSettings;
using Lumo::AppServices::SwissEph::ResolvedAspect;
using Lumo::ChartContracts::CoordinateDisplayFormat;
using Lumo::ChartEngine::AspectHit;
using Lumo::ChartEngine::ChartFrame;
using Lumo::ChartEngine::ChartMoment;
using Lumo::ChartEngine::ChartPoint;
using Lumo::ChartEngine::ChartPointGroup;
using ColorMap = Lumo::Controls::Charts::ViewModels::AspectColorMap;
using Lumo::Controls::Charts::ViewModels::ChartPresentation;
using Lumo::PresentationServices::ThemeManager;
using Lumo::PresentationServices::ThemeVariant;
using namespace Lumo::SwissEphemeris;

namespace {

// Builds a point by hand, with no ephemeris behind it. Speed and the retrograde flag are separate
// arguments and nothing derives one from the other, so a caller has to keep them consistent, as
// Mars does with -0.25 and true.
ChartPoint PointOf(int nbr, const char* name, BodyType type, double longitude, double latitude, double speed,
                   bool retrograde, ChartPointGroup group = ChartPointGroup::Primary) {
    ChartPoint point;
    point.Body.Nbr = nbr;
    point.Body.Name = name;
    // Takes the first three characters, so "Ascendant" becomes "Asc"; a name shorter than three
    // would be kept whole, since substr stops at the end of the string.
    point.Body.ShortName = std::string(name).substr(0, 3);
    point.Body.BodyType = type;
    point.Group = group;
    point.Longitude = longitude;
    point.Latitude = latitude;
    point.LongitudeSpeed = speed;
    point.IsRetrograde = retrograde;
    // Every point gets this distance, the Ascendant included, so its distance row cannot be
    // explained by a distance of zero.
    point.Distance = 1.52;
    return point;
}

ChartPoint Mars() { return PointOf(4, "Mars", BodyType::Planet, 123.4567891, 1.234, -0.25, true); }
// Differs from Mars in the cases that matter to the texts: natal instead of primary group, direct
// instead of retrograde, southern instead of northern latitude.
ChartPoint Moon() { return PointOf(1, "Moon", BodyType::Planet, 213.5, -4.5, 13.1, false, ChartPointGroup::Natal); }
ChartPoint Ascendant() { return PointOf(40, "Ascendant", BodyType::DiurnalAngle, 12.25, 0, 0, false); }

// The two moments differ, so a text that took the natal moment for a primary body would not read
// the same. The aspect name is looked up by a double key, which works here because 90 is
// represented exactly and the hit below carries the same 90.
ChartEntityDescriptionContext DescriptionContext() {
    ChartEntityDescriptionContext context;
    context.CoordinateFormat = CoordinateDisplayFormat::SignCoordinates;
    context.ShowBodyLatitude = true;
    context.PrimaryMoment = WallClockDateTime(2024, 1, 15, 12, 0, 0);
    context.NatalMoment = WallClockDateTime(1990, 3, 14, 6, 45, 0);
    context.AspectNamesByAngle = EquatableDictionary<double, std::string>(std::map<double, std::string>{{90, "Square"}});
    return context;
}

// One aspect for each kind of colour input: eight hex digits with alpha, text that is no colour,
// six digits without alpha, and no colour at all.
std::vector<ResolvedAspect> Aspects() {
    return {ResolvedAspect{0, 8, "Conjunction", "#FFCC2222"}, ResolvedAspect{90, 6, "Square", "not a colour"},
            ResolvedAspect{120, 6, "Trine", "#3366FF"}, ResolvedAspect{45, 1, std::nullopt, std::nullopt}};
}

} // namespace

TEST(ChartPresentation, TextsAreTheWheelLibrarysOwn) {
    // The texts need no theme, so the adapter is built without one.
    ChartPresentation presentation(nullptr);
    const auto context = DescriptionContext();

    // The figures are set by hand and not computed from the two points. They agree among
    // themselves: the offset is separation minus aspect angle, 89 - 90 = -1. Both sides of the
    // comparison receive the same hit, so only equal treatment matters.
    AspectHit hit;
    hit.A = Mars();
    hit.B = Moon();
    hit.AspectAngle = 90;
    hit.Separation = 89.0;
    hit.OrbOffset = -1.0;
    hit.PhaseAngle = 270.0;
    for (const ChartEntity& entity : {ChartEntity(BodyEntity{Mars()}), ChartEntity(BodyEntity{Moon()}),
                                      ChartEntity(AspectEntity{hit})}) {
        const std::string text = presentation.Describe(entity, context);
        // Without this check two empty strings would count as agreement in the comparison that
        // follows.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text, ChartEntityDescriber::Describe(entity, context));
    }

    const ChartMoment moment(WallClockDateTime(1990, 3, 14, 6, 45, 0),
                             std::make_shared<Location>("Town", "America/New_York", 40, -74, 0), std::nullopt);
    const ChartFrame frame;
    // Runs every composer once with a house system and once without, because the adapter has to
    // pass an absent value through as absent and not replace it with a default.
    for (const std::optional<HouseSystem> houses : {std::optional<HouseSystem>(HouseSystem::Placidus),
                                                    std::optional<HouseSystem>()}) {
        EXPECT_EQ(presentation.ComposeNatal("Ann", "Town", moment, frame, houses),
                  ChartInfoComposer::ComposeNatal("Ann", "Town", moment, frame, houses));
        EXPECT_EQ(presentation.ComposeMundane("Town", moment, frame, houses),
                  ChartInfoComposer::ComposeMundane("Town", moment, frame, houses));
        EXPECT_EQ(presentation.ComposeTransit("Here", moment, "Ann", "Town", moment, frame, houses),
                  ChartInfoComposer::ComposeTransit("Here", moment, "Ann", "Town", moment, frame, houses));
    }

    // Crosses both formats with both values of each flag, so a flag that the adapter dropped or
    // fixed would show up in one of the four combinations.
    for (const auto format : {CoordinateDisplayFormat::SignCoordinates, CoordinateDisplayFormat::CycleAngles}) {
        for (const bool retrograde : {false, true})
            EXPECT_EQ(presentation.FormatPosition(123.4567891, retrograde, format),
                      BodyMetricsFormatter::FormatPosition(123.4567891, retrograde, format));
        for (const bool seconds : {false, true}) {
            EXPECT_EQ(presentation.FormatLatitude(-4.5678, format, seconds),
                      CoordinateFormatter::FormatLatitude(-4.5678, format, seconds));
            EXPECT_EQ(presentation.FormatCoordinate(123.4567891, format, seconds),
                      CoordinateFormatter::Format(123.4567891, format, seconds));
        }
    }
    // A retrograde position ends in the wheel's "R"; an angle shows neither speed nor distance.
    EXPECT_EQ(presentation.FormatPosition(123.4567891, true, CoordinateDisplayFormat::SignCoordinates).back(), 'R');
    // Mars gives a negative speed, the Moon a positive one and the Ascendant an angle without
    // motion, so the rows are compared on each of these paths.
    for (const ChartPoint& point : {Mars(), Moon(), Ascendant()}) {
        EXPECT_EQ(presentation.SpeedRow(point), BodyMetricsFormatter::SpeedRow(point));
        EXPECT_EQ(presentation.DistanceRow(point), BodyMetricsFormatter::DistanceRow(point));
    }
    // Pins the literal dash. The comparisons in the loop only prove that adapter and library
    // agree, whatever text they agree on.
    EXPECT_EQ(presentation.SpeedRow(Ascendant()), "\u2014");
}

TEST(ChartPresentation, AspectColoursAreTheFactorysAndLeaveOutWhatDoesNotParse) {
    ChartPresentation presentation(nullptr);
    const auto aspects = Aspects();
    const ColorMap colors = presentation.BuildAspectColors(aspects);
    // The factory hands back a pointer to its map and the adapter a map by value, hence the
    // dereference before comparing.
    EXPECT_EQ(colors, *ChartAppearanceFactory::BuildAspectColors(aspects));
    // Spells out the result: "#FFCC2222" keeps its alpha, "#3366FF" is given the opaque alpha and
    // becomes 0xFF3366FF, and the aspects at 90 and 45 have no entry at all, not even a substitute
    // colour.
    EXPECT_EQ(colors, (ColorMap{{0, 0xFFCC2222}, {120, 0xFF3366FF}}));
    EXPECT_TRUE(presentation.BuildAspectColors({}).empty());
}

TEST(ChartPresentation, AppearanceIsTheFactorysForTheThemeInForceAndEqualByValue) {
    ThemeManager theme(ThemeVariant::Light);
    // The adapter only borrows the theme manager through a raw pointer; the test keeps ownership.
    ChartPresentation presentation(&theme);
    const ChartSettings settings;
    const ParallelAspectSettings parallels;
    const ColorMap colors{{0, 0xFFCC2222}, {120, 0xFF3366FF}};

    // The appearance travels inside a QVariant, so the equality checked here depends on the
    // wrapped type being compared by its contents. If the comparison went by address, every
    // rebuild would look like a change.
    const QVariant first = presentation.CreateAppearance(settings, colors, parallels);
    const QVariant second = presentation.CreateAppearance(settings, colors, parallels);
    // Built twice from equal inputs: separate objects, equal values, so a chart sees no change.
    EXPECT_EQ(first, second);
    const auto appearance = ChartPresentation::AppearanceOf(first);
    // Stops the test here if the variant holds no appearance, because the comparison below
    // dereferences the result.
    ASSERT_TRUE(appearance.has_value());
    // The expected value is resolved from the same theme manager while it is still light. The
    // order matters, as the variant is switched further down.
    const auto expected = ChartAppearanceFactory::Create(settings, std::make_shared<const ColorMap>(colors),
                                                         parallels, ChartThemePalette::Resolve(&theme));
    EXPECT_TRUE(*appearance == *expected);

    // Other aspect colours and another theme variant both give another appearance.
    EXPECT_NE(presentation.CreateAppearance(settings, ColorMap{{0, 0xFF00FF00}}, parallels), first);
    theme.SetVariant(ThemeVariant::Dark);
    // Same settings, colours and parallels as for the first appearance, so the palette is the only
    // input that differs. The adapter has to read the theme at each call and not keep the palette
    // it started with.
    const QVariant dark = presentation.CreateAppearance(settings, colors, parallels);
    EXPECT_NE(dark, first);
    const auto darkExpected = ChartAppearanceFactory::Create(
        settings, std::make_shared<const ColorMap>(colors), parallels, ChartThemePalette::Resolve(&theme));
    EXPECT_TRUE(*ChartPresentation::AppearanceOf(dark) == *darkExpected);

    // Unpacking tolerates foreign content: an empty variant and one that holds an int both give no
    // value, so a caller has to test the result before using it.
    EXPECT_FALSE(ChartPresentation::AppearanceOf(QVariant()).has_value());
    EXPECT_FALSE(ChartPresentation::AppearanceOf(QVariant(42)).has_value());
}

TEST(ChartPresentation, WithoutAThemeTheWheelsDefaultPaletteApplies) {
    const ChartSettings settings;
    const ParallelAspectSettings parallels;
    // Held by a unique_ptr so that the test can destroy it while the adapter that points to it is
    // still alive.
    auto theme = std::make_unique<ThemeManager>(ThemeVariant::Dark);
    ChartPresentation presentation(theme.get());
    ChartPresentation themeless(nullptr);
    // The colour map is empty to match the {} passed in the calls below; a filled one would make
    // the appearances differ for a reason other than the palette.
    const auto defaults = ChartAppearanceFactory::Create(settings, std::make_shared<const ColorMap>(), parallels,
                                                         ChartThemePalette::Default());
    EXPECT_TRUE(*ChartPresentation::AppearanceOf(themeless.CreateAppearance(settings, {}, parallels)) == *defaults);
    // A theme manager that goes away first leaves the default palette, not a dangling lookup.
    theme.reset();
    EXPECT_TRUE(*ChartPresentation::AppearanceOf(presentation.CreateAppearance(settings, {}, parallels)) == *defaults);
}

TEST(ChartPresentation, ThemeSwitchRaisesThemeChangedOnce) {
    ThemeManager theme(ThemeVariant::Light);
    // Declared outside the block because the handler writes to it by reference and the last check
    // reads it after the adapter is gone.
    int raised = 0;
    {
        ChartPresentation presentation(&theme);
        const auto token = presentation.ThemeChanged().Subscribe([&] { ++raised; });
        theme.SetVariant(ThemeVariant::Dark);
        EXPECT_EQ(raised, 1);
        theme.SetVariant(ThemeVariant::Dark); // no change of variant, no notice
        EXPECT_EQ(raised, 1);
        theme.SetVariant(ThemeVariant::Light);
        EXPECT_EQ(raised, 2);
        presentation.ThemeChanged().Unsubscribe(token);
    }
    // A destroyed adapter is no longer connected to the theme.
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(raised, 2);
}

TEST(ChartPresentation, AFailingThemeSubscriberIsLoggedAndTheOthersStillHear) {
    ThemeManager theme(ThemeVariant::Light);
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    ChartPresentation presentation(&theme, logger);
    int heard = 0;
    // The throwing handler is subscribed first on purpose: the second one is reached only if the
    // exception is caught around each handler and not around the whole round.
    presentation.ThemeChanged().Subscribe([] { throw Lumo::InvalidOperationException("broken chart"); });
    presentation.ThemeChanged().Subscribe([&] { ++heard; });
    // The exception must not leave this call either, or the test would end here before any check.
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(heard, 1);
    // Exactly one entry, for one failing handler in one switch. The assertion also guards the
    // index 0 used next.
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Level, Lumo::Logging::LogLevel::Error);
}

TEST(ChartPresentation, AChartOnTheRealAdapterTakesTheNewLookOnceWhenTheThemeSwitches) {
    // The environment and the theme are declared before the chart and so are destroyed after it,
    // which keeps the adapter's raw theme pointer valid for the chart's whole life.
    ChartTests::ChartEnvironment env;
    ThemeManager theme(ThemeVariant::Light);
    auto services = env.Services();
    // Swaps the environment's presentation for the real adapter before the chart is created, since
    // the chart takes its services at creation.
    services.Presentation = std::make_shared<ChartPresentation>(&theme);
    auto chart = Lumo::Controls::Charts::ViewModels::NatalChartViewModel::Create(
        services, Lumo::ChartContracts::NatalChartParams(env.Record, env.Record->NatalDateTime(), ZodiacSystem::Tropical,
                                                         CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic));
    const auto light = ChartPresentation::AppearanceOf(chart->Appearance());
    ASSERT_TRUE(light.has_value());

    int appearanceChanges = 0;
    // The comparison yields a bool that is added as 1 or 0, so notices for other properties leave
    // the count alone.
    chart->PropertyChanged().Subscribe([&](const std::string& name) { appearanceChanges += name == "Appearance"; });
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(appearanceChanges, 1);
    const auto dark = ChartPresentation::AppearanceOf(chart->Appearance());
    ASSERT_TRUE(dark.has_value());
    // Compares contents, so one notice that came with an unchanged look would fail here.
    EXPECT_FALSE(*dark == *light);
    // The chart's look is the factory's for its settings, its aspect colours and the dark palette.
    const auto expected = ChartAppearanceFactory::Create(
        *env.Settings->Current(), std::make_shared<const ColorMap>(chart->AspectColors()),
        *env.Catalog->Parallels->Current(), ChartThemePalette::Resolve(&theme));
    EXPECT_TRUE(*dark == *expected);
}
