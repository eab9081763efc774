#include "App/Services/ChartFileStore.h"

#include "ChartFiles/ChartFileSerializer.h"
#include "Common/Exceptions.h"
#include "Infrastructure/AtomicFileWriter.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/BoundedFileRead.h"
#include "Infrastructure/FileErrors.h"

#include <QIODevice>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace Orrivel::Services {

namespace {

const char* OutcomeName(ChartFiles::ChartFileParseResult outcome) {
    switch (outcome) {
    case ChartFiles::ChartFileParseResult::Success:
        return "Success";
    case ChartFiles::ChartFileParseResult::Invalid:
        return "Invalid";
    case ChartFiles::ChartFileParseResult::NewerSchema:
        return "NewerSchema";
    }
    return "Invalid";
}

struct FileText {
    bool OverCap = false;
    std::int64_t Length = 0;
    std::string Text;
};

FileText ReadText(const std::string& path, std::stop_token cancellation) {
    if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
    FileText result;
    const std::filesystem::path file(path);
    // Never blocks on a pipe; a missing or unreadable file raises its own exception.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) Lumo::Infrastructure::ThrowFileError(errno, file);
    const struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) Lumo::Infrastructure::ThrowFileError(errno, file);
    result.Length = static_cast<std::int64_t>(st.st_size);
    if (result.Length > ChartFileStore::MaxBytes) {
        result.OverCap = true;
        return result;
    }
    // The size above is only a first look: the read itself stops one byte past the cap.
    Lumo::Infrastructure::BoundedRead read = Lumo::Infrastructure::ReadAtMost(fd, ChartFileStore::MaxBytes, file);
    if (read.OverCap) {
        result.OverCap = true;
        result.Length = std::max(result.Length, static_cast<std::int64_t>(read.Bytes.size()));
        return result;
    }
    result.Text = std::move(read.Bytes);
    if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (std::string_view(result.Text).starts_with(Bom)) result.Text.erase(0, Bom.size());
    return result;
}

} // namespace

ChartFileStore::ChartFileStore(std::shared_ptr<Lumo::Logging::ILogger> logger)
    : m_logger(logger ? std::move(logger) : Lumo::Logging::NullLogger::Instance()) {}

QCoro::Task<Interfaces::ChartFileReadResult> ChartFileStore::ReadAsync(std::string path, std::stop_token cancellation) {
    auto read = Lumo::Infrastructure::detail::RunOnThreadPoolAsync(
        [path, cancellation] { return ReadText(path, cancellation); });
    FileText file = co_await read;
    if (file.OverCap) {
        m_logger->LogWarning("Chart file {FilePath} is {Length} bytes, over the {MaxBytes}-byte cap; not a chart file",
                             path, file.Length, MaxBytes);
        co_return Interfaces::ChartFileReadResult{ChartFiles::ChartFileParseResult::Invalid, std::nullopt};
    }
    Interfaces::ChartFileReadResult result;
    result.Outcome = ChartFiles::ChartFileSerializer::TryDeserialize(file.Text, result.Document);
    if (result.Outcome != ChartFiles::ChartFileParseResult::Success) {
        result.Document.reset();
        m_logger->LogWarning("Chart file {FilePath} could not be opened: {Outcome}", path, OutcomeName(result.Outcome));
    }
    co_return result;
}

QCoro::Task<void> ChartFileStore::WriteAsync(std::string path, ChartFiles::ChartDocument document,
                                             std::stop_token cancellation) {
    auto bytes = std::make_shared<const std::string>(ChartFiles::ChartFileSerializer::Serialize(document));
    auto write = Lumo::Infrastructure::AtomicFileWriter::WriteAsync(
        std::filesystem::path(path), [bytes, cancellation](QIODevice& stream) {
            if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
            if (stream.write(bytes->data(), static_cast<qint64>(bytes->size())) != static_cast<qint64>(bytes->size()))
                throw Lumo::IOException("The chart file could not be written: " + stream.errorString().toStdString());
        });
    co_await write;
}

} // namespace Orrivel::Services
