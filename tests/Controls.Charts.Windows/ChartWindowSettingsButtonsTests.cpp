// The chart window's two settings buttons open the default chart settings window and the aspect
// settings window of the chart's kind.
#include <gtest/gtest.h>

#include "ChartWindowTestSupport.h"

#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"

#include <QApplication>
#include <QPushButton>

namespace ChartWindowTests {
namespace {

class ChartWindowSettingsButtonsTest : public ChartWindowFixture {};

} // namespace

TEST_F(ChartWindowSettingsButtonsTest, TheSettingsButtonsOpenTheDefaultsAndTheKindsAspectSettingsOnce) {
    using namespace Lumo::Controls::Charts::Windows;
    auto services = Services();
    // The store goes into this local copy of the services before Natal takes it over; the view
    // model is built from that copy.
    services.LocationsDataService = std::make_shared<TestSupport::MemoryLocations>();
    Open(Natal(services));
    auto& chartSettings = Get<QPushButton>("ChartSettingsButton");
    auto& aspectSettings = Get<QPushButton>("AspectSettingsButton");
    ASSERT_TRUE(chartSettings.isEnabled());
    ASSERT_TRUE(aspectSettings.isEnabled());
    // Two clicks in a row: the second has to come back to the window the first opened. A duplicate
    // would raise the count below from two to three.
    TestSupport::Click(chartSettings);
    TestSupport::Click(chartSettings);
    QPointer<ChartSettingsWindow> defaults = ChartSettingsWindowManager::Current();
    ASSERT_FALSE(defaults.isNull());
    EXPECT_TRUE(defaults->isVisible());
    TestSupport::Click(aspectSettings);
    QPointer<AspectSettingsWindow> aspects = AspectSettingsWindowManager::Find(AS::ChartType::Natal);
    ASSERT_FALSE(aspects.isNull());
    EXPECT_EQ(aspects->windowTitle(), "Natal Aspect Settings");
    // Counted over the application's top-level widgets, because the managers' lookups hand back
    // one window each and could not reveal a second one.
    int settingsWindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<SettingsWindowBase*>(top)) ++settingsWindows;
    EXPECT_EQ(settingsWindows, 2);
    // The fixture deletes only the chart window, so the test removes both settings windows itself.
    delete defaults.data();
    delete aspects.data();
}

} // namespace ChartWindowTests
