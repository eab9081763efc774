#pragma once
// The shell's one opener of chart windows: new charts from the main window's commands, charts read
// from chart files (Open Chart, through the window service) and charts that other programs request
// (through the request server). Every chart gets the one chart services record of the application and
// is shown by the chart window launcher, owned by the main window. Parameters from a file or a request
// without their place or natal record are refused (ArgumentException) before any chart is built.
//
// New charts follow the chart settings in force at the moment the command runs: the default natal
// record for the natal side, the default location (or the built-in one when the locations lack it)
// and the present moment for the transiting side, and the settings' default frame; a directed chart
// also takes the settings' technique defaults and an empty directions list.
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "ChartIpc/IChartRequestWindowService.h"
#include "Common/Logging.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.Windows/ChartWindowLauncher.h"
#include "Controls.Charts.Windows/IChartWindowFactory.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orrivel::Services {

class ChartWindowOpener final : public Interfaces::IChartWindowOpener, public IChartRequestWindowService {
public:
    // `windows` makes the chart windows; `mainWindow` answers the owner of every chart window (null
    // while there is none: opening then fails as the launcher refuses a missing owner). The logger
    // hears of a default location missing from the locations.
    ChartWindowOpener(Lumo::Controls::Charts::ViewModels::ChartWindowServices services,
                      std::shared_ptr<Lumo::Controls::Charts::IChartWindowFactory> windows,
                      std::function<QWidget*()> mainWindow, std::shared_ptr<Lumo::Logging::ILogger> logger);

    const Lumo::Controls::Charts::ViewModels::ChartWindowServices& Services() const { return m_services; }

    bool CanShowNewChart(Lumo::AppServices::SwissEph::ChartType kind) const override;
    void ShowNewChart(Lumo::AppServices::SwissEph::ChartType kind, QWidget* mainWindow) override;
    void ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path,
                        QWidget* mainWindow) override;

    void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params,
                          const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::BodyList& natalBodies,
                          const Lumo::ChartIpc::AngleList& aspectAngles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) override;
    void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params,
                          const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::AngleList& aspectAngles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) override;
    // Raises and activates the most recently opened chart window that is still open.
    void ActivateNewest() override;

    // The place and moment at which a new mundane or transit chart opens.
    struct TransitingOpening {
        std::shared_ptr<Lumo::SwissEphemeris::Location> Location;
        Lumo::SwissEphemeris::WallClockDateTime LocalDateTime;
        std::optional<Lumo::SwissEphemeris::DateTimeUTC> DateTimeUtc;
    };
    // Now on the clock of the natal record's zone: where a new directed chart starts.
    std::pair<Lumo::SwissEphemeris::WallClockDateTime, std::optional<Lumo::SwissEphemeris::DateTimeUTC>>
    DirectedOpeningMoment(const Lumo::SwissEphemeris::NatalRecord& record) const;
    TransitingOpening ResolveTransitingChartOpening(const Lumo::AppServices::SwissEph::ChartSettings& settings) const;


private:
    class RecordingFactory;

    std::shared_ptr<const Lumo::AppServices::SwissEph::ChartSettings> CurrentSettings() const;
    void Launch(std::unique_ptr<Lumo::Controls::Charts::ViewModels::ChartViewModelBase> viewModel, QWidget* owner);

    Lumo::Controls::Charts::ViewModels::ChartWindowServices m_services;
    std::shared_ptr<RecordingFactory> m_windows;
    Lumo::Controls::Charts::ChartWindowLauncher m_launcher;
    std::function<QWidget*()> m_mainWindow;
    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
};

} // namespace Orrivel::Services
