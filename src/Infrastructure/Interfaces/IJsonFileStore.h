#pragma once
#include <qcoro/qcorotask.h>

#include <filesystem>
#include <optional>
#include <stop_token>

namespace Lumo::Infrastructure::Interfaces {

// One JSON file read tolerantly and written atomically. A missing, empty, malformed or unreadable
// file loads as none; a file that was malformed or unreadable is copied to its name plus ".bak"
// before the next save overwrites it.
template <class T>
class IJsonFileStore {
public:
    virtual ~IJsonFileStore() = default;
    virtual const std::filesystem::path& FilePath() const = 0;
    // Reads the file on the calling thread, one attempt.
    virtual std::optional<T> Load() = 0;
    // Reads the file on a worker thread; retries a busy or inaccessible file twice (after 100 ms
    // and 200 ms).
    virtual QCoro::Task<std::optional<T>> LoadAsync(std::stop_token token = {}) = 0;
    // Writes the value atomically on a worker thread. Failures propagate; the file is then unchanged.
    virtual QCoro::Task<void> SaveAsync(T value, std::stop_token token = {}) = 0;
    // Writes the value atomically on the calling thread, for callers that cannot await (an editor
    // that reverts while it is being destroyed). Failures propagate; the file is then unchanged.
    virtual void Save(T value) = 0;
};

} // namespace Lumo::Infrastructure::Interfaces
