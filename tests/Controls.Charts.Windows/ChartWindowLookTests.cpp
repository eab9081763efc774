// Pictures of the chart windows for people to look at: natal, mundane and transit, light and dark,
// at device-pixel ratios 1 and 2 (in <build>/test-output/ControlsChartsWindowsTests/).
#include "ChartWindowTestSupport.h"

#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"

#include <gtest/gtest.h>

#include <functional>

namespace ChartWindowTests {
namespace {

class ChartWindowLookTest : public ChartWindowFixture {};

TEST_F(ChartWindowLookTest, GrabsTheNatalMundaneAndTransitWindowsInBothThemes) {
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
            for (const qreal ratio : {1.0, 2.0}) {
                const auto path = TestSupport::GrabToPng(
                    shown,
                    QStringLiteral("chart-window-%1-%2-x%3")
                        .arg(kind.name, variant == ThemeVariant::Light ? "light" : "dark")
                        .arg(ratio),
                    ratio);
                EXPECT_TRUE(std::filesystem::exists(path));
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
