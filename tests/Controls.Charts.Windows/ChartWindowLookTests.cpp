// The chart windows' look: natal, mundane and transit, light and dark, at device-pixel ratios 1 and 2.
// Each picture shows the window's background, the wheel, the option texts and (transit) the banner's
// error and notice in the theme's colours at their named places. The pictures are saved for a person
// to look at too (in <build>/test-output/ControlsChartsWindowsTests/).
#include "ChartWindowTestSupport.h"

#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"

#include <gtest/gtest.h>

#include <functional>

namespace ChartWindowTests {
namespace {

class ChartWindowLookTest : public ChartWindowFixture {};

TEST_F(ChartWindowLookTest, TheNatalMundaneAndTransitWindowsShowTheirPartsInBothThemes) {
    presentation = std::make_shared<VM::ChartPresentation>(&look.Theme());
    listEditors = std::make_shared<Lumo::Controls::Charts::Panels::ChartListEditors>();
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<VM::ChartViewModelBase>()> make;
    };
    const Kind kinds[] = {{"natal", [this] { return Natal(); }},
                          {"mundane", [this] { return Mundane(); }},
                          {"transit", [this] { return Transit(); }}};
    // Each picture from a window opened in its theme: the pickers fade into a new theme's look, and a
    // grab right after a switch would catch them half-way.
    for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        TestSupport::SetTheme(look.Theme(), variant);
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            delete window.data();
            // The transit picture carries the banner: a notice from its calculation, then an error.
            const bool banner = std::string(kind.name) == "transit";
            env.Calculator->PolarFallback = banner;
            ChartWindow& shown = Open(kind.make());
            if (banner) {
                chart->StepTime(+1);
                env.Advance(std::chrono::milliseconds(200));
                env.Calculator->FailNext(std::make_exception_ptr(
                    std::runtime_error("The ephemeris file sepl_24.se1 is missing from the Ephemerides folder.")));
                TestSupport::ProcessEvents();
                EXPECT_TRUE(chart->HasCalculationError());
                EXPECT_TRUE(chart->HasCalculationNotice());
            }
            shown.resize(991, 749);
            TestSupport::ProcessEvents();
            ASSERT_EQ(shown.size(), QSize(991, 749));
            const auto color = [&](const char* key) { return look.Theme().Color(&shown, key); };
            for (const qreal ratio : {1.0, 2.0}) {
                const QString name = QStringLiteral("chart-window-%1-%2-x%3")
                                         .arg(kind.name, variant == ThemeVariant::Light ? "light" : "dark")
                                         .arg(ratio);
                SCOPED_TRACE(name.toStdString());
                const QImage picture = TestSupport::Grab(shown, ratio);
                TestSupport::SavePng(picture, name);
                EXPECT_TRUE(TestSupport::ColorNear(TestSupport::ColorAt(picture, {5, 5}),
                                                   color("SolidBackgroundFillColorBase")));
                // The wheel's sign notches and the option texts in the theme's primary text colour.
                EXPECT_TRUE(TestSupport::PartShowsInk(shown, picture, "WheelChartControl", color("TextFillColorPrimary")));
                EXPECT_TRUE(TestSupport::PartShowsInk(shown, picture, "ChartDisplayOptions",
                                                      color("TextFillColorPrimary")));
                if (banner) {
                    EXPECT_TRUE(TestSupport::PartShowsInk(shown, picture, "ChartCalculationErrorText",
                                                          color("SystemFillColorCritical")));
                    EXPECT_TRUE(TestSupport::PartShowsInk(shown, picture, "ChartCalculationNoticeText",
                                                          color("SystemFillColorCaution")));
                }
            }
        }
    }
}

} // namespace
} // namespace ChartWindowTests

namespace ChartWindowTests {
namespace {

TEST_F(ChartWindowLookTest, TheBackgroundFollowsTheThemeWhileTheWindowIsOpen) {
    Open(Natal());
    for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark, ThemeVariant::Light}) {
        TestSupport::SetTheme(look.Theme(), variant);
        const QColor expected = look.Theme().Color(QStringLiteral("SolidBackgroundFillColorBase"));
        EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(*window, QPoint(5, 5)), expected))
            << (variant == ThemeVariant::Light ? "light" : "dark");
        EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(*window, QPoint(5, 5), 2.0), expected));
    }
}

} // namespace
} // namespace ChartWindowTests
