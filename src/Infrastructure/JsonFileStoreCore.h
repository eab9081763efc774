#pragma once
// The file handling of JsonFileStore<T>, independent of the stored type.
#include "Common/Logging.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace Lumo::Infrastructure::detail {

class JsonFileStoreCore {
public:
    JsonFileStoreCore(std::filesystem::path filePath, std::shared_ptr<Logging::ILogger> logger);

    const std::filesystem::path& FilePath() const { return m_filePath; }
    bool IsDegraded() const { return m_degraded.load(); }

    // Reads the file and hands a non-empty content to `deserialize`. File-level failures are logged
    // and leave `deserialize` uncalled. With `retry`, a busy or inaccessible file is tried up to
    // three times. Blocks the calling thread.
    void Load(bool retry, std::stop_token token, const std::function<void(std::string_view)>& deserialize);

    // Creates the folder, backs a degraded file up and writes `serialize()`'s text atomically.
    // Blocks the calling thread.
    void Save(std::stop_token token, const std::function<std::string()>& serialize);

private:
    void BackUp(std::stop_token token);

    std::filesystem::path m_filePath;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::atomic<bool> m_degraded{false};
};

} // namespace Lumo::Infrastructure::detail
