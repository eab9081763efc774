/*
 * Reads and writes whole chart documents. A read collects the text on a pool thread, then back in
 * the coroutine logs and maps each expected refusal to a result, or parses the text. A write goes
 * the other way: it serialises and measures in memory first, and only then hands the bytes to the
 * atomic writer. MaxBytes bounds both directions.
 */
#include "App/Services/ChartFileStore.h"

#include "ChartFiles/ChartFileSerializer.h"
#include "Common/Exceptions.h"
#include "Infrastructure/AtomicFileWriter.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/BoundedFileRead.h"

#include <QIODevice>

#include <filesystem>
#include <string>

namespace Orrivel::Services {

namespace {

// The return after the switch serves a value outside the enumeration, which C++ permits; it is
// logged as "Invalid".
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

// Carries the two expected refusals back from the pool thread as flags, not exceptions. At most
// one flag is set, and Text is then empty. Length counts the bytes before any byte-order mark is
// removed; it stays 0 for a file that is not regular.
struct FileText {
    bool NotRegular = false;
    bool OverCap = false;
    std::int64_t Length = 0;
    std::string Text;
};

// Just these two exception types become flags; any other error of the read leaves through the
// awaiting coroutine.
FileText ReadText(const std::string& path, std::stop_token cancellation) {
    if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
    FileText result;
    try {
        result.Text = Lumo::Infrastructure::ReadRegularFile(std::filesystem::path(path), ChartFileStore::MaxBytes);
    } catch (const Lumo::Infrastructure::FileTooLargeException& tooLarge) {
        result.OverCap = true;
        result.Length = tooLarge.Length();
        return result;
    } catch (const Lumo::Infrastructure::NotARegularFileException&) {
        // A pipe or a device is not a chart file either; it is never waited on or read.
        result.NotRegular = true;
        return result;
    }
    result.Length = static_cast<std::int64_t>(result.Text.size());
    // The read itself is given no token, so a stop requested while it runs takes effect here,
    // before the text is used.
    if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    // The mark is three bytes: a 10-byte file starting with it leaves 7 bytes of Text, while
    // Length stays 10.
    if (std::string_view(result.Text).starts_with(Bom)) result.Text.erase(0, Bom.size());
    return result;
}

} // namespace

// A null logger becomes the null logger object, so the methods log without checking.
ChartFileStore::ChartFileStore(std::shared_ptr<Lumo::Logging::ILogger> logger)
    : m_logger(logger ? std::move(logger) : Lumo::Logging::NullLogger::Instance()) {}

QCoro::Task<Interfaces::ChartFileReadResult> ChartFileStore::ReadAsync(std::string path, std::stop_token cancellation) {
    auto read = Lumo::Infrastructure::detail::RunOnThreadPoolAsync(
        [path, cancellation] { return ReadText(path, cancellation); });
    FileText file = co_await read;
    if (file.NotRegular) {
        m_logger->LogWarning("Chart file {FilePath} is not a regular file; not a chart file", path);
        co_return Interfaces::ChartFileReadResult{ChartFiles::ChartFileParseResult::Invalid, std::nullopt};
    }
    if (file.OverCap) {
        m_logger->LogWarning("Chart file {FilePath} is {Length} bytes, over the {MaxBytes}-byte cap; not a chart file",
                             path, file.Length, MaxBytes);
        co_return Interfaces::ChartFileReadResult{ChartFiles::ChartFileParseResult::Invalid, std::nullopt};
    }
    Interfaces::ChartFileReadResult result;
    result.Outcome = ChartFiles::ChartFileSerializer::TryDeserialize(file.Text, result.Document);
    if (result.Outcome != ChartFiles::ChartFileParseResult::Success) {
        // Whatever the parser left behind is dropped, so a failing outcome never arrives with a
        // document.
        result.Document.reset();
        m_logger->LogWarning("Chart file {FilePath} could not be opened: {Outcome}", path, OutcomeName(result.Outcome));
    }
    co_return result;
}

QCoro::Task<void> ChartFileStore::WriteAsync(std::string path, ChartFiles::ChartDocument document,
                                             std::stop_token cancellation) {
    // Shared, so that copying the callback below copies a pointer and not up to 64,000,000 bytes
    // of text.
    auto bytes = std::make_shared<const std::string>(ChartFiles::ChartFileSerializer::Serialize(document));
    // Never a file that could not be opened again: the reader's cap is the writer's too.
    if (static_cast<std::int64_t>(bytes->size()) > MaxBytes)
        throw Lumo::IOException("The chart was not saved: its file would take " + std::to_string(bytes->size()) +
                                " bytes, more than the " + std::to_string(MaxBytes) +
                                " bytes a chart file may hold. Shorten its directions list (fewer years, bodies "
                                "or aspects) and save again.");
    auto write = Lumo::Infrastructure::AtomicFileWriter::WriteAsync(
        std::filesystem::path(path), [bytes, cancellation](QIODevice& stream) {
            if (cancellation.stop_requested()) throw Lumo::OperationCanceledException();
            // A short write counts as a failure just like an error return, so a truncated chart is
            // not taken for a finished one.
            if (stream.write(bytes->data(), static_cast<qint64>(bytes->size())) != static_cast<qint64>(bytes->size()))
                throw Lumo::IOException("The chart file could not be written: " + stream.errorString().toStdString());
        });
    co_await write;
}

} // namespace Orrivel::Services
