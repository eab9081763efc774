#include "App/Services/WindowSettingsService.h"

namespace Orrivel::Services {

WindowSettingsService::WindowSettingsService(Lumo::Infrastructure::Interfaces::IAppDataService& appData,
                                             std::shared_ptr<Lumo::Logging::ILogger> logger)
    : m_logger(logger ? std::move(logger) : Lumo::Logging::NullLogger::Instance()),
      m_store(appData.GetProductDataFolder() / FileName, WindowSettingsSerializationContext(), m_logger,
              Lumo::Infrastructure::MaxSmallJsonFileBytes) {}

WindowSettings& WindowSettingsService::Load() {
    if (!m_settings) m_settings = m_store.Load().value_or(WindowSettings{});
    return *m_settings;
}

QCoro::Task<void> WindowSettingsService::UpdateKeepOnTop(bool keepOnTop) {
    Load().KeepOnTop = keepOnTop;
    return SaveAsync();
}

QCoro::Task<void> WindowSettingsService::SaveOnShutdownAsync(std::int32_t x, std::int32_t y) {
    WindowSettings& settings = Load();
    settings.X = x;
    settings.Y = y;
    return SaveAsync();
}

QCoro::Task<void> WindowSettingsService::SaveAsync() {
    // The gate is held by shared pointer so that a save still queued keeps it alive.
    auto gate = m_saveGate;
    try {
        auto wait = gate->WaitAsync();
        co_await wait;
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Window settings could not be saved");
        co_return;
    }
    try {
        // The values in force now, not those of the moment the save was asked for.
        auto save = m_store.SaveAsync(Load());
        co_await save;
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Window settings could not be saved");
    }
    gate->Release();
}

} // namespace Orrivel::Services
