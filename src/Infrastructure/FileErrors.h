#pragma once
// Operating-system file errors as exceptions, and a seam that lets tests make a file operation fail
// with a chosen error number.
#include "Common/Exceptions.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace Lumo::Infrastructure {

// A path longer than the file system allows.
class PathTooLongException : public IOException {
public:
    using IOException::IOException;
    const char* TypeName() const noexcept override { return "PathTooLongException"; }
};

// Any other I/O error of the operating system; keeps its error number (errno).
class SystemIOException : public IOException {
public:
    SystemIOException(std::string message, int errorNumber)
        : IOException(std::move(message)), m_errorNumber(errorNumber) {}
    int ErrorNumber() const noexcept { return m_errorNumber; }
    const char* TypeName() const noexcept override { return "IOException"; }

private:
    int m_errorNumber;
};

// Throws the exception that stands for `errorNumber` on `path`:
//   ENOENT: FileNotFoundException, or DirectoryNotFoundException when the path's folder is missing;
//   ENOTDIR: DirectoryNotFoundException; ENAMETOOLONG: PathTooLongException;
//   EACCES, EPERM: UnauthorizedAccessException; anything else: SystemIOException.
[[noreturn]] void ThrowFileError(int errorNumber, const std::filesystem::path& path);

// The file operations that the storage code performs, for the test seam below.
enum class FileOperation {
    OpenForRead,      // opening a file to read it whole (a JSON store's file, a chart file, a CSV import)
    Read,             // reading the opened file
    CreateFolder,     // creating the folder of a file
    CopyBackup,       // copying a file to its ".bak"
    CreateTemporary,  // creating the temporary file of an atomic write
    FlushTemporary,   // flushing it to the disk
    Replace,          // replacing an existing target with it
    Move,             // moving it to a target that did not exist
};

// Test seam. While a hook is set, every file operation above first asks it; a non-zero answer is
// taken as the operation's error number, exactly as if the operating system had reported it.
using FileFaultHook = std::function<int(FileOperation operation, const std::filesystem::path& path)>;
void SetFileFaultHook(FileFaultHook hook);

namespace detail {
// 0, or the error number a fault hook asks for.
int InjectedFileError(FileOperation operation, const std::filesystem::path& path);
// Throws what ThrowFileError gives for the error a fault hook asks for on `path`, if any; the
// exception names `named` (the file the user knows) when given.
void ThrowIfInjected(FileOperation operation, const std::filesystem::path& path);
void ThrowIfInjected(FileOperation operation, const std::filesystem::path& path, const std::filesystem::path& named);
} // namespace detail

} // namespace Lumo::Infrastructure
