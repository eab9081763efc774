#pragma once
// What the facet tests share: a scripted name-entry dialog, the real chart preset managers over a
// temporary data folder, and a way to await an asynchronous command.
#include "AppServices.SwissEph/ChartPresetRegistration.h"
#include "Common/Command.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Infrastructure/AppDataService.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyType.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace FacetTests {

// A body for the tables of offered bodies: its name serves as its abbreviation too.
inline Lumo::SwissEphemeris::Body B(int nbr, const char* name,
                                    Lumo::SwissEphemeris::BodyType type = Lumo::SwissEphemeris::BodyType::Planet) {
    return Lumo::SwissEphemeris::Body{nbr, name, name, type, false};
}

class FakeNameDialog final : public Lumo::Controls::Contracts::Interfaces::INameEntryDialogService {
public:
    std::optional<std::string> Answer;
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override { co_return Answer; }
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string) override { co_return Answer; }
};

// The body-list and aspect-list preset managers as the application registers them, over a fresh
// data folder (so they start with the built-in presets).
class RealPresetManagers {
public:
    RealPresetManagers() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_services->AppDataService = std::make_shared<Lumo::Infrastructure::AppDataService>("Orrivel", "LumoData", m_dir.Path());
        m_services->LoggerFactory = std::make_shared<TestSupport::RecordingLoggerFactory>();
        Bodies = Lumo::AppServices::SwissEph::ChartPresetRegistration::AddChartBodiesPresetManager(m_services)->Manager();
        Aspects = Lumo::AppServices::SwissEph::ChartPresetRegistration::AddChartAspectsPresetManager(m_services)->Manager();
        TestSupport::Await(Bodies->LoadAsync());
        TestSupport::Await(Aspects->LoadAsync());
    }
    const std::filesystem::path& Folder() const { return m_dir.Path(); }

private:
    TestSupport::TempDir m_dir;
    std::shared_ptr<Lumo::AppServices::Core::PresetServiceCollection> m_services =
        std::make_shared<Lumo::AppServices::Core::PresetServiceCollection>();

public:
    std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPresetManager<Lumo::AppServices::SwissEph::SelectableBodiesPreset>> Bodies;
    std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPresetManager<Lumo::AppServices::SwissEph::ChartAspectsPreset>> Aspects;
};

// Runs an asynchronous command to its end.
template <class P>
void Run(Lumo::ICommand<P>& command, typename Lumo::ICommand<P>::Parameter parameter = {}) {
    auto* async = dynamic_cast<Lumo::AsyncCommand<P>*>(&command);
    ASSERT_NE(async, nullptr) << "the command is not asynchronous";
    TestSupport::Await(async->ExecuteAsync(std::move(parameter)));
}

} // namespace FacetTests
