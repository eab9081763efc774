#pragma once
// The login session of the current process, which names the fallback chart request pipe.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace Lumo::ChartIpc {

class ChartIpcSession {
public:
    ChartIpcSession() = delete;

    // The session number of the current process, read from /proc/self/sessionid. False when the
    // file cannot be read, holds no number, or holds the kernel's "no session" value (4294967295).
    static bool ProcessIdToSessionId(std::uint32_t& sessionId);

    // The fallback pipe name of `pipeName` for the current process's session, or none when the
    // session cannot be found.
    static std::optional<QString> SessionPipeNameFor(const QString& pipeName);

    // Reads a session number from the text of a sessionid file; exposed for tests.
    static std::optional<std::uint32_t> ParseSessionId(const std::string& text);
};

} // namespace Lumo::ChartIpc
