#pragma once
#include "App/Services/Interfaces/IWindowSettingsService.h"
#include "Common/AsyncSemaphore.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/JsonFileStore.h"

#include <memory>
#include <optional>

namespace Orrivel::Services {

// Keeps the window settings in memory and in "WindowSettings.json". The file is read once; from
// then on the in-memory object is the truth and the file is only written.
//
// Saves run one after another: two saves started in quick succession (keep-on-top toggled twice)
// could otherwise finish out of order and leave the older value in the file. Each save writes the
// values in force when its turn comes, so the last one to finish always writes the newest.
class WindowSettingsService final : public Interfaces::IWindowSettingsService {
public:
    static constexpr const char* FileName = "WindowSettings.json";

    explicit WindowSettingsService(Lumo::Infrastructure::Interfaces::IAppDataService& appData,
                                   std::shared_ptr<Lumo::Logging::ILogger> logger = nullptr);

    WindowSettings& Load() override;
    QCoro::Task<void> UpdateKeepOnTop(bool keepOnTop) override;
    QCoro::Task<void> SaveOnShutdownAsync(std::int32_t x, std::int32_t y) override;

    const std::filesystem::path& FilePath() const { return m_store.FilePath(); }

private:
    QCoro::Task<void> SaveAsync();

    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
    Lumo::Infrastructure::JsonFileStore<WindowSettings> m_store;
    std::optional<WindowSettings> m_settings;
    std::shared_ptr<Lumo::AsyncSemaphore> m_saveGate = std::make_shared<Lumo::AsyncSemaphore>(1, 1);
};

} // namespace Orrivel::Services
