/*
 * Turns a command, a chart document or a request into a view model and hands it to the launcher.
 * New charts take their starting values from one reading of the settings; saved and requested ones
 * are checked for place and record first. The launcher makes its windows through a recording
 * factory that the opener shares, which is how ActivateNewest can find a window the opener never
 * receives itself. Each route ends in Launch, so ownership of the view model passes on at a single
 * point.
 */
#include "App/Services/ChartWindowOpener.h"

#include "App/Services/ChartOpeningMoment.h"
#include "AppServices.SwissEph/ChartDefaultLocation.h"
#include "ChartFiles/ChartDocumentMapper.h"
#include "Common/Exceptions.h"
#include "Common/SystemTimeProvider.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.Windows/ChartViewModelFactory.h"
#include "Controls.Charts/WindowStates/ChartParamsCheck.h"
#include "SwissEphemeris/NatalRecord.h"

#include <QWidget>

#include <string>

namespace Orrivel::Services {

namespace VM = Lumo::Controls::Charts::ViewModels;
using Lumo::AppServices::SwissEph::ChartSettings;
using Lumo::AppServices::SwissEph::ChartType;

namespace {

// A list a request carries as absent (or, already turned into absent by the server, as empty) leaves
// the chart to its defaults.
template <class T> std::optional<std::vector<T>> ListOrNone(const std::shared_ptr<const std::vector<T>>& list) {
    // Only a null pointer counts as absent here; an empty vector that does arrive is passed on as
    // an empty list. The vector is copied, so the chart's list is separate from the request's.
    if (!list) return std::nullopt;
    return *list;
}

} // namespace

// Remembers every window it made, in making order, so that the newest open one can be brought to
// the front: the windows themselves are owned by the main window, not by this list.
class ChartWindowOpener::RecordingFactory final : public Lumo::Controls::Charts::IChartWindowFactory {
public:
    // The opener's constructor builds this object in its initialiser list, so a null factory fails
    // the construction of the opener and not the first chart.
    explicit RecordingFactory(std::shared_ptr<Lumo::Controls::Charts::IChartWindowFactory> inner)
        : m_inner(std::move(inner)) {
        if (!m_inner) throw Lumo::ArgumentNullException("Value cannot be null. (Parameter 'windows')", "windows");
    }

    std::unique_ptr<Lumo::Controls::Charts::IChartWindow> CreateWindow() override {
        auto window = m_inner->CreateWindow();
        // A window without a widget is still returned, but there is nothing to raise later, so it
        // is not recorded.
        if (window && window->Widget()) {
            // Entries of destroyed windows are dropped at each creation, which keeps the list near
            // the number of live windows over a long session.
            std::erase_if(m_made, [](const QPointer<QWidget>& made) { return made.isNull(); });
            m_made.emplace_back(window->Widget());
        }
        return window;
    }

    // Walks from the newest entry back. With A, B and C made in that order and C closed or hidden,
    // the answer is B; with none visible it is null. The visibility test also passes over a window
    // that was made but never shown. A minimised window still counts as visible in Qt.
    QWidget* NewestOpen() const {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            if (!it->isNull() && (*it)->isVisible()) return it->data();
        return nullptr;
    }

private:
    std::shared_ptr<Lumo::Controls::Charts::IChartWindowFactory> m_inner;
    // QPointer turns null when its widget is destroyed, so a window that deletes itself leaves an
    // empty entry and not a dangling pointer.
    std::vector<QPointer<QWidget>> m_made;
};

// The launcher is built from m_windows, so m_windows must stay declared before m_launcher: members
// are initialised in declaration order, whatever order this list has. Both hold the same recording
// factory; a separate one for the launcher would leave ActivateNewest with an empty list.
ChartWindowOpener::ChartWindowOpener(VM::ChartWindowServices services,
                                     std::shared_ptr<Lumo::Controls::Charts::IChartWindowFactory> windows,
                                     std::function<QWidget*()> mainWindow,
                                     std::shared_ptr<Lumo::Logging::ILogger> logger)
    : m_services(std::move(services)), m_windows(std::make_shared<RecordingFactory>(std::move(windows))),
      m_launcher(m_windows), m_mainWindow(std::move(mainWindow)), m_logger(std::move(logger)) {
    // Later code dereferences the logger without a check, so a null one is replaced here.
    if (!m_logger) m_logger = Lumo::Logging::NullLogger::Instance();
}

// Answers for the same kinds that ShowNewChart handles; a new kind has to be added to both
// switches. A value outside the enumeration gives false here, where ShowNewChart throws.
bool ChartWindowOpener::CanShowNewChart(ChartType kind) const {
    switch (kind) {
    case ChartType::Natal:
    case ChartType::Mundane:
    case ChartType::Transit:
    case ChartType::PrimaryDirections:
    case ChartType::SolarArcDirections:
    case ChartType::SecondaryProgressions:
        return true;
    }
    return false;
}

// Never returns null. The shared pointer keeps the settings object alive for the whole command,
// even if the service moves on to another one meanwhile.
std::shared_ptr<const ChartSettings> ChartWindowOpener::CurrentSettings() const {
    // The document in force when the command runs; a service that has none yet gives the defaults.
    std::shared_ptr<const ChartSettings> settings =
        m_services.ChartSettingsService ? m_services.ChartSettingsService->Current() : nullptr;
    return settings ? settings : std::make_shared<const ChartSettings>();
}

// Without a time provider in the services the system clock is used. The instant of the result is
// empty when the record's zone is unknown, and the local time is then the machine's.
ChartOpeningMoment::Moment ChartWindowOpener::DirectedOpeningMoment(const Lumo::SwissEphemeris::NatalRecord& record) const {
    // Now, on the clock of the natal record's zone; the record names the place in a warning.
    const Lumo::ITimeProvider& time =
        m_services.TimeProvider ? *m_services.TimeProvider : Lumo::SystemTimeProvider::Instance();
    return ChartOpeningMoment::NowAt(record.TimeZoneId(), record.Name(), time, *m_logger);
}

// Settles the place first, because the wall-clock time depends on that place's zone.
ChartWindowOpener::TransitingOpening
ChartWindowOpener::ResolveTransitingChartOpening(const ChartSettings& settings) const {
    std::shared_ptr<Lumo::SwissEphemeris::Location> location;
    if (m_services.LocationsDataService)
        location = Lumo::AppServices::SwissEph::ChartDefaultLocation::Find(
            std::optional<std::string>(settings.DefaultLocationName), m_services.LocationsDataService->Items());
    // A missing locations service and a name that is not found both arrive here as null and share
    // one fallback. The chart still opens, so this is logged as information and not as a failure.
    if (!location) {
        location = Lumo::SwissEphemeris::Location::Default();
        m_logger->LogInformation(
            "Default location '{DefaultLocationName}' is not in the locations database; opening the chart at "
            "'{FallbackLocationName}'",
            settings.DefaultLocationName, location->Name());
    }
    const Lumo::ITimeProvider& time =
        m_services.TimeProvider ? *m_services.TimeProvider : Lumo::SystemTimeProvider::Instance();
    // An unknown zone leaves the instant empty while the location is kept, so the chart then shows
    // that place with the machine's local time.
    auto [local, instant] = ChartOpeningMoment::NowAt(*location, time, *m_logger);
    return TransitingOpening{location, local, instant};
}

// The settings are fetched once, so the frame, the place and the technique defaults of one chart
// come from the same settings object. Each case returns after launching; control gets past the
// switch only for a value that matches no case.
void ChartWindowOpener::ShowNewChart(ChartType kind, QWidget* mainWindow) {
    const auto settings = CurrentSettings();
    const auto zodiac = settings->DefaultZodiacSystem;
    const auto origin = settings->DefaultCoordinateOrigin;
    const auto plane = settings->DefaultReferencePlane;
    switch (kind) {
    // The chart's moment is the record's own, so neither the clock nor the locations are
    // consulted.
    case ChartType::Natal: {
        const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
        Launch(VM::NatalChartViewModel::Create(
                   m_services, Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), zodiac, origin,
                                                                      plane, std::nullopt)),
               mainWindow);
        return;
    }
    case ChartType::Mundane: {
        const TransitingOpening opening = ResolveTransitingChartOpening(*settings);
        Launch(VM::MundaneChartViewModel::Create(
                   m_services, Lumo::ChartContracts::MundaneChartParams(opening.LocalDateTime, opening.Location,
                                                                        zodiac, origin, plane, opening.DateTimeUtc)),
               mainWindow);
        return;
    }
    // Two sources meet here: the opening gives the transiting side its place and moment, and the
    // default record gives the natal side its own.
    case ChartType::Transit: {
        const TransitingOpening opening = ResolveTransitingChartOpening(*settings);
        const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
        Launch(VM::TransitChartViewModel::Create(
                   m_services, Lumo::ChartContracts::TransitChartParams(opening.LocalDateTime, opening.Location,
                                                                        zodiac, origin, plane, record,
                                                                        record->NatalDateTime(), opening.DateTimeUtc)),
               mainWindow);
        return;
    }
    // Takes no present moment, unlike the other two directed kinds, so the clock is not read.
    case ChartType::PrimaryDirections: {
        const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
        Launch(VM::PrimaryDirectionsChartViewModel::Create(
                   m_services, Lumo::ChartContracts::PrimaryDirectionsChartParams(
                                   Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), zodiac,
                                                                          origin, plane, std::nullopt),
                                   settings->ToDirectionSettings())),
               mainWindow);
        return;
    }
    // The natal side is given the ecliptic plane outright, so a different default plane in the
    // settings does not reach this chart. The zodiac and the origin still come from the settings.
    case ChartType::SolarArcDirections: {
        const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
        const auto [local, instant] = DirectedOpeningMoment(*record);
        Launch(VM::SolarArcDirectionsChartViewModel::Create(
                   m_services, Lumo::ChartContracts::SolarArcDirectionsChartParams(
                                   Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), zodiac,
                                                                          origin, Lumo::SwissEphemeris::ReferencePlane::Ecliptic, std::nullopt),
                                   settings->ToSolarArcSettings(), local, instant)),
               mainWindow);
        return;
    }
    // Follows the solar arc case, with the ecliptic plane fixed in the same way, but takes the
    // progression settings.
    case ChartType::SecondaryProgressions: {
        const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
        const auto [local, instant] = DirectedOpeningMoment(*record);
        Launch(VM::SecondaryProgressionsChartViewModel::Create(
                   m_services, Lumo::ChartContracts::SecondaryProgressionsChartParams(
                                   Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), zodiac,
                                                                          origin, Lumo::SwissEphemeris::ReferencePlane::Ecliptic, std::nullopt),
                                   settings->ToProgressionSettings(), local, instant)),
               mainWindow);
        return;
    }
    }
    // A value without a member (the enumeration is not closed in C++).
    throw Lumo::ArgumentOutOfRangeException("No chart kind with that value.", "kind");
}

// The order matters: the document is mapped to a state, the state is checked, the view model is
// built and marked as saved, and only then is a window shown. A failure at any step before Launch
// therefore leaves no window behind.
void ChartWindowOpener::ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path,
                                       QWidget* mainWindow) {
    const auto settings = CurrentSettings();
    const Lumo::Controls::Charts::ChartWindowState state =
        ChartFiles::ChartDocumentMapper::ToState(document, *settings, m_services.Logger);
    // Checked before the view model exists, so a refusal here has nothing to dispose of.
    Lumo::Controls::Charts::ChartParamsCheck::RequirePlaceAndRecord(state);
    auto viewModel = Lumo::Controls::Charts::ChartViewModelFactory::Create(m_services, state);
    try {
        // The state the new chart captures, not the one read: a chart whose values were repaired on
        // the way in opens unchanged.
        viewModel->MarkSaved(path, viewModel->CaptureState());
    } catch (...) {
        // No window holds the view model yet, so it is disposed of here before the error goes on
        // to the caller.
        viewModel->Dispose();
        throw;
    }
    Launch(std::move(viewModel), mainWindow);
    // Must follow Launch, which is what makes and records the window. The two request methods
    // below do not do this; they leave activation to a separate call.
    ActivateNewest();
}

// The main window is asked for at each call and not stored, so the owner is the one in force now.
// An empty function gives a null owner.
void ChartWindowOpener::ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params,
                                         const Lumo::ChartIpc::BodyList& bodies,
                                         const Lumo::ChartIpc::BodyList& natalBodies,
                                         const Lumo::ChartIpc::AngleList& aspectAngles,
                                         std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) {
    Lumo::Controls::Charts::ChartParamsCheck::RequirePlaceAndRecord(params);
    Launch(VM::TransitChartViewModel::Create(m_services, params, ListOrNone(bodies), ListOrNone(natalBodies),
                                             ListOrNone(aspectAngles), parallelAspectDisplay, std::nullopt),
           m_mainWindow ? m_mainWindow() : nullptr);
}

void ChartWindowOpener::ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params,
                                         const Lumo::ChartIpc::BodyList& bodies,
                                         const Lumo::ChartIpc::AngleList& aspectAngles,
                                         std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) {
    // Refuses incomplete parameters before anything is built, as for a transit request.
    Lumo::Controls::Charts::ChartParamsCheck::RequirePlaceAndRecord(params);
    Launch(VM::MundaneChartViewModel::Create(m_services, params, ListOrNone(bodies), ListOrNone(aspectAngles),
                                             parallelAspectDisplay, std::nullopt),
           m_mainWindow ? m_mainWindow() : nullptr);
}

// Raising changes the stacking order and activating asks for the keyboard focus; neither does the
// other's work. With no open window nothing happens.
void ChartWindowOpener::ActivateNewest() {
    if (QWidget* window = m_windows->NewestOpen()) {
        window->raise();
        window->activateWindow();
    }
}

// The view model is moved into the launcher, so callers must finish with it, as ShowSavedChart
// does with its saved mark, before coming here.
void ChartWindowOpener::Launch(std::unique_ptr<VM::ChartViewModelBase> viewModel, QWidget* owner) {
    m_launcher.Show(std::move(viewModel), owner);
}

} // namespace Orrivel::Services
