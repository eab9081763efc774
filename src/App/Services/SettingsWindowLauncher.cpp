/*
 * Each command passes the held services to the static manager of the matching window and looks up
 * the main window at the moment of the call.
 */
#include "App/Services/SettingsWindowLauncher.h"

#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"

namespace Orrivel::Services {

using namespace Lumo::Controls::Charts::Windows;

void SettingsWindowLauncher::ShowChartSettings() {
    // An unset accessor is tested before it is called, since calling an empty std::function
    // throws; the owner is then null.
    ChartSettingsWindowManager::Show(m_d.ChartSettings, m_d.Locations, m_d.MessageDialogs, m_d.Logger,
                                     m_d.MainWindow ? m_d.MainWindow() : nullptr);
}

void SettingsWindowLauncher::ShowAspectSettings(Lumo::AppServices::SwissEph::ChartType kind) {
    AspectSettingsWindowManager::Show(m_d.AspectSettings->GetAspectSettings(kind), m_d.AspectSettings->GetParallelSettings(kind),
                                      m_d.MessageDialogs, m_d.Logger, m_d.MainWindow ? m_d.MainWindow() : nullptr);
}

} // namespace Orrivel::Services
