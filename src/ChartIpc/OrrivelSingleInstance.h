#pragma once
// One primary instance per user: the start-up takes the single-instance lock; a later start finds
// it taken, hands the chart request file of its command line (`--chart-request <file>`) to the
// primary instance over the chart request pipe and exits. The primary instance reads the request
// of its own command line the same way and queues it in its chart request server.
//
// The request file is another program's hand-over to us, so it is read carefully: opened once
// without following a symbolic link, only a regular file of this user, its size taken from the
// open file, at most 1,000,000 bytes. It is deleted only when it holds a chart request (usable or
// of a newer schema) and is still the file that was read; a second start deletes it only after
// the primary instance took the request.
#include "ChartIpc/ChartIpcClient.h"
#include "ChartIpc/ISingleInstanceLock.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace Orrivel::Services {

// What the forwarding needs of the desktop application: its command-line arguments (without the
// program name) and a way to end it with an exit code.
struct DesktopLifetime {
    QStringList Arguments;
    std::function<void(int exitCode)> Shutdown;
    // The running application's arguments and QCoreApplication::exit.
    static DesktopLifetime FromApplication();
};

// Attempts and pacing of the forwarding; the defaults are the protocol's. Tests shorten them.
struct ForwardingSettings {
    int Attempts = 10;
    std::chrono::milliseconds AttemptBudget{500};
    std::chrono::milliseconds Pause{250};
    std::optional<QString> PipeName;
    Lumo::ChartIpc::ChartIpcClientLimits ClientLimits;
};

class OrrivelSingleInstance {
public:
    OrrivelSingleInstance() = delete;

    static constexpr std::int64_t MaxRequestFileBytes = 1'000'000;
    static inline const QString ChartRequestOption = QStringLiteral("--chart-request");

    // The lock of this platform: a NamedMutexSingleInstanceLock on "lumo.orrivel.singleinstance".
    static std::unique_ptr<ISingleInstanceLock> CreatePlatformLock();
    // The lock of this process, kept for the life of the process (never released explicitly).
    static void SetLock(std::unique_ptr<ISingleInstanceLock> lock);
    static ISingleInstanceLock* Lock();

    // The primary instance's reading of its own request: the text of the file named after the first
    // "--chart-request", or none (option absent or last, file missing, not a regular file of this
    // user, a symbolic link, over 1,000,000 bytes, unreadable). A file that holds a chart request is
    // deleted; when that fails the text is dropped and none is answered. A file that holds no chart
    // request is left in place and its text answered, so the server reports it.
    static std::optional<QString> ReadStartupRequest(const QStringList& arguments);

    // Posts ForwardThenShutdownAsync to the UI thread and returns at once.
    static void ForwardAndShutdown(DesktopLifetime lifetime, ForwardingSettings settings = {});
    // Forwards this start's request (up to 10 attempts of 500 ms, 250 ms apart) and shuts down:
    // exit code 0 when there was nothing to forward or the primary instance took it; when nobody
    // took it, or forwarding failed, a line "chart-request forward failed: ..." on the standard
    // error stream, exit code 1, and the request file stays.
    static QCoro::Task<void> ForwardThenShutdownAsync(DesktopLifetime lifetime, ForwardingSettings settings = {});

    // A request file as read, with the identity of the file it came from. The file stays open
    // while this lives, so its inode number cannot pass to a file that replaces it meanwhile.
    struct RequestFile {
        QString Text;
        std::string Path;
        dev_t Device = 0;
        ino_t Inode = 0;
        std::shared_ptr<const int> Handle; // the open descriptor, closed with the last copy
    };
    // Reads the request file of the command line under the rules above; deletes nothing.
    static std::optional<RequestFile> ReadRequestFile(const QStringList& arguments);
    // Deletes the file when its text is a chart request (usable or of a newer schema) and the path
    // still names the file that was read. False when it was not deleted.
    static bool DeleteRequestFile(const RequestFile& file);
};

} // namespace Orrivel::Services
