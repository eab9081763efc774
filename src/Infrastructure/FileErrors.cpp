/*
 * Turns errno values into the program's exception types and holds one process-wide fault hook.
 * ThrowIfInjected asks the hook through InjectedFileError and sends a non-zero answer through
 * ThrowFileError, so injected and real failures yield the same exceptions.
 */
#include "Infrastructure/FileErrors.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace Lumo::Infrastructure {

namespace {
bool FolderExists(const std::filesystem::path& folder) {
    // A bare file name has no parent path; its folder is the working directory, which counts as
    // present.
    if (folder.empty()) return true;
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::mutex g_hookMutex;
// Mirrors whether g_hook holds a function, so that file operations without a hook skip the mutex.
std::atomic<bool> g_hookSet{false};
FileFaultHook g_hook;
} // namespace

void ThrowFileError(int errorNumber, const std::filesystem::path& path) {
    const std::string quoted = "'" + path.string() + "'";
    switch (errorNumber) {
    case ENOENT:
        // ENOENT does not say which part of the path is missing, so the folder is looked up
        // separately.
        if (!FolderExists(path.parent_path()))
            throw DirectoryNotFoundException("Could not find a part of the path " + quoted + ".");
        throw FileNotFoundException("Could not find file " + quoted + ".");
    case ENOTDIR:
        throw DirectoryNotFoundException("Could not find a part of the path " + quoted + ".");
    case ENAMETOOLONG:
        throw PathTooLongException("The path " + quoted + " is too long, or a component of the specified path is too long.");
    case EACCES:
    case EPERM:
        throw UnauthorizedAccessException("Access to the path " + quoted + " is denied.");
    default:
        throw SystemIOException(std::string(std::strerror(errorNumber)) + " : " + quoted, errorNumber);
    }
}

void SetFileFaultHook(FileFaultHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
    g_hookSet = static_cast<bool>(g_hook);
}

namespace detail {
int InjectedFileError(FileOperation operation, const std::filesystem::path& path) {
    if (!g_hookSet.load(std::memory_order_acquire)) return 0;
    // Called on a copy after the lock is released, so a slow hook does not block other threads and
    // a hook may itself call SetFileFaultHook.
    FileFaultHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    return hook ? hook(operation, path) : 0;
}

void ThrowIfInjected(FileOperation operation, const std::filesystem::path& path) {
    ThrowIfInjected(operation, path, path);
}

void ThrowIfInjected(FileOperation operation, const std::filesystem::path& path, const std::filesystem::path& named) {
    if (int error = InjectedFileError(operation, path)) ThrowFileError(error, named);
}
} // namespace detail

} // namespace Lumo::Infrastructure
