/*
 * Lets a later start pass its chart request file to the instance already running, and lets the
 * primary read its own. Both paths use ReadRequestFile, which returns the text with the identity
 * and open descriptor of its file, and DeleteRequestFile, which checks that identity again. The
 * primary deletes before it hands the text on; the forwarding start deletes only after delivery,
 * then ends the application with an exit code.
 */
#include "ChartIpc/OrrivelSingleInstance.h"

#include "ChartIpc/ChartIpcSerializer.h"
#include "ChartIpc/LocalPipe.h"
#include "ChartIpc/NamedMutexSingleInstanceLock.h"
#include "Common/Exceptions.h"
#include "Infrastructure/BoundedFileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <qcoro/qcorotimer.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orrivel::Services {

namespace {

// A function-local static, built on first use and destroyed at process exit. Lock() returns null
// until SetLock has run, and a second SetLock destroys the earlier lock.
std::unique_ptr<ISingleInstanceLock>& ProcessLock() {
    static std::unique_ptr<ISingleInstanceLock> lock;
    return lock;
}

void WriteError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Usable or of a newer schema: a chart request, which may be consumed. Anything else is left alone.
bool IsChartRequest(const QString& text) {
    std::optional<Lumo::ChartIpc::ChartRequestEnvelope> envelope;
    const auto verdict = Lumo::ChartIpc::ChartIpcSerializer::TryDeserialize(text, envelope);
    return verdict == Lumo::ChartIpc::ChartRequestParseResult::Success ||
           verdict == Lumo::ChartIpc::ChartRequestParseResult::NewerSchema;
}

// For example, the bytes FF FE 41 00 begin with the UTF-16 little-endian mark and decode to "A";
// the single byte 41 has no mark and decodes to "A" as UTF-8.
QString DecodeRequestText(const QByteArray& bytes) {
    // UTF-8 unless a byte-order mark names another encoding; the mark itself is not text.
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decode(encoding);
    return decode(bytes);
}

} // namespace

DesktopLifetime DesktopLifetime::FromApplication() {
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    return DesktopLifetime{arguments, [](int exitCode) { QCoreApplication::exit(exitCode); }};
}

std::unique_ptr<ISingleInstanceLock> OrrivelSingleInstance::CreatePlatformLock() {
    return std::make_unique<NamedMutexSingleInstanceLock>(NamedMutexSingleInstanceLock::DefaultName);
}

void OrrivelSingleInstance::SetLock(std::unique_ptr<ISingleInstanceLock> lock) { ProcessLock() = std::move(lock); }

ISingleInstanceLock* OrrivelSingleInstance::Lock() { return ProcessLock().get(); }

std::optional<OrrivelSingleInstance::RequestFile> OrrivelSingleInstance::ReadRequestFile(const QStringList& arguments) {
    const auto option = arguments.indexOf(ChartRequestOption);
    if (option < 0 || option + 1 >= arguments.size()) return std::nullopt;
    const QString& path = arguments[option + 1];
    const QByteArray native = QFile::encodeName(path);
    // The lstat and unlink in DeleteRequestFile take a C string, which ends at the first NUL, so a
    // name containing one could point them at another file.
    if (native.isEmpty() || native.contains('\0')) return std::nullopt;

    // One open, never through a symbolic link, never blocking on a pipe or device; only a regular
    // file of this user, within the size limit. The file may grow after the size was taken: the
    // read stops one byte past the limit.
    std::optional<Lumo::Infrastructure::RegularFile> file;
    Lumo::Infrastructure::BoundedRead read;
    try {
        file.emplace(Lumo::Infrastructure::OpenRegularFile(native.toStdString(), Lumo::Infrastructure::LinkHandling::Refuse));
        if (file->Status().st_uid != ::geteuid() || file->Status().st_size > MaxRequestFileBytes) return std::nullopt;
        read = Lumo::Infrastructure::ReadAtMost(file->Fd(), MaxRequestFileBytes, native.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (read.OverCap) return std::nullopt;
    const QByteArray bytes = QByteArray::fromStdString(read.Bytes);
    const struct stat status = file->Status();
    // The descriptor's ownership moves from file to this handle; copies of the RequestFile share
    // it, and the deleter closes it once.
    std::shared_ptr<const int> handle(new int(file->Release()), [](const int* open) {
        ::close(*open);
        delete open;
    });
    return RequestFile{DecodeRequestText(bytes), native.toStdString(), status.st_dev, status.st_ino, std::move(handle)};
}

bool OrrivelSingleInstance::DeleteRequestFile(const RequestFile& file) {
    if (!IsChartRequest(file.Text)) return false;
    struct stat st {};
    // lstat looks at the path itself: a symbolic link put there after the read has its own inode
    // and fails the comparison below, where stat would follow it to its target.
    if (::lstat(file.Path.c_str(), &st) != 0) return false;
    if (st.st_dev != file.Device || st.st_ino != file.Inode) return false;
    return ::unlink(file.Path.c_str()) == 0;
}

std::optional<QString> OrrivelSingleInstance::ReadStartupRequest(const QStringList& arguments) {
    try {
        auto file = ReadRequestFile(arguments);
        if (!file) return std::nullopt;
        // This test must come before DeleteRequestFile, which also answers false for text that is
        // no chart request; the text would then be dropped instead of returned.
        if (!IsChartRequest(file->Text)) return std::move(file->Text);
        if (!DeleteRequestFile(*file)) return std::nullopt;
        return std::move(file->Text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void OrrivelSingleInstance::ForwardAndShutdown(DesktopLifetime lifetime, ForwardingSettings settings) {
    auto* app = QCoreApplication::instance();
    if (!app) throw Lumo::InvalidOperationException("Forwarding needs a running application.");
    // Queued so that the work starts from the event loop. With nothing to forward, the coroutine
    // runs straight through to Shutdown, and QCoreApplication::exit has no effect while no event
    // loop is running.
    QMetaObject::invokeMethod(
        app,
        [lifetime = std::move(lifetime), settings = std::move(settings)] {
            // The task completes on its own; it catches everything and always shuts down.
            auto forwarding = ForwardThenShutdownAsync(lifetime, settings);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> OrrivelSingleInstance::ForwardThenShutdownAsync(DesktopLifetime lifetime, ForwardingSettings settings) {
    int exitCode = 0;
    try {
        std::optional<RequestFile> file = ReadRequestFile(lifetime.Arguments);
        if (file) {
            bool delivered = false;
            for (int attempt = 0; attempt < settings.Attempts && !delivered; ++attempt) {
                delivered = co_await Lumo::ChartIpc::ChartIpcClient::TrySendAsync(
                    file->Text, settings.AttemptBudget, {}, settings.PipeName, {}, settings.ClientLimits);
                // The pause follows each failed attempt, the last included: ten failures at the
                // defaults add 10 times 250 ms, or 2.5 s, to the time spent sending.
                if (!delivered) co_await QCoro::sleepFor(settings.Pause);
            }
            if (delivered) {
                // The primary instance has the text now; the file may go.
                DeleteRequestFile(*file);
            } else {
                WriteError("chart-request forward failed: no running instance accepted the request");
                exitCode = 1;
            }
        }
    } catch (...) {
        WriteError("chart-request forward failed: " + Lumo::DescribeException(std::current_exception()));
        exitCode = 1;
    }
    // A separate try, so that the shutdown is attempted after a failure above too, and an
    // exception from Shutdown is written out rather than lost in a task nobody awaits.
    try {
        if (lifetime.Shutdown) lifetime.Shutdown(exitCode);
    } catch (...) {
        WriteError("chart-request forward failed: " + Lumo::DescribeException(std::current_exception()));
    }
}

} // namespace Orrivel::Services
