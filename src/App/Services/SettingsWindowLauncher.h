#pragma once
// Opens the default chart settings window and the aspect settings window of a chart kind for the
// main window's commands, owned by the main window.
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsCatalog.h"
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "Common/Logging.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Orrivel::Services {

class SettingsWindowLauncher final : public Interfaces::ISettingsWindowLauncher {
public:
    struct Dependencies {
        std::shared_ptr<Lumo::AppServices::SwissEph::Interfaces::IChartSettingsService> ChartSettings;
        std::shared_ptr<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> Locations;
        std::shared_ptr<Lumo::AppServices::SwissEph::Interfaces::IChartAspectSettingsCatalog> AspectSettings;
        std::shared_ptr<Lumo::MessageDialogs::IShowMessageDialogService> MessageDialogs;
        std::shared_ptr<Lumo::Logging::ILogger> Logger;
        // The main window, when there is one.
        std::function<QWidget*()> MainWindow;
    };

    explicit SettingsWindowLauncher(Dependencies dependencies) : m_d(std::move(dependencies)) {}

    void ShowChartSettings() override;
    void ShowAspectSettings(Lumo::AppServices::SwissEph::ChartType kind) override;

private:
    Dependencies m_d;
};

} // namespace Orrivel::Services
