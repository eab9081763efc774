#pragma once
// The file handling of JsonFileStore<T>, independent of the stored type.
#include "Common/Logging.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace Lumo::Infrastructure {

// The most a store reads from its file (and so the most it writes): far above any list a user
// keeps (a natal record takes about 300 bytes, a preset a few hundred), low enough that a file
// filled by mistake or malice cannot exhaust the memory of a reader.
inline constexpr std::int64_t MaxJsonFileBytes = 64 * 1024 * 1024;
// For the small settings read on the UI thread before the first window shows (theme, window
// placement): a few dozen bytes in practice; the cap keeps a huge file from holding the window up.
inline constexpr std::int64_t MaxSmallJsonFileBytes = 1024 * 1024;

} // namespace Lumo::Infrastructure

namespace Lumo::Infrastructure::detail {

class JsonFileStoreCore {
public:
    JsonFileStoreCore(std::filesystem::path filePath, std::shared_ptr<Logging::ILogger> logger,
                      std::int64_t maxBytes = MaxJsonFileBytes);

    const std::filesystem::path& FilePath() const { return m_filePath; }
    bool IsDegraded() const { return m_degraded.load(); }

    // Reads the file and hands a non-empty content to `deserialize`. File-level failures are logged
    // and leave `deserialize` uncalled; a pipe or device in the file's place and a file over the
    // cap are such failures (the file could not be read), found without waiting. With `retry`, a
    // busy or inaccessible file is tried up to three times. Blocks the calling thread.
    void Load(bool retry, std::stop_token token, const std::function<void(std::string_view)>& deserialize);

    // Creates the folder, backs a degraded file up and writes `serialize()`'s text atomically. A
    // text over the cap is refused (IOException) before any file is touched. Blocks the calling
    // thread.
    void Save(std::stop_token token, const std::function<std::string()>& serialize);

private:
    void BackUp(std::stop_token token);

    std::filesystem::path m_filePath;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::int64_t m_maxBytes;
    std::atomic<bool> m_degraded{false};
};

} // namespace Lumo::Infrastructure::detail
