/*
 * Reads this process's session number from the kernel, parses it strictly and passes it to the
 * protocol's naming function for the fallback pipe name. A failed read or parse ends as an empty
 * result, so no name is built from a guessed session.
 */
#include "ChartIpc/ChartIpcSession.h"

#include "ChartIpc/ChartIpcProtocol.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace Lumo::ChartIpc {

namespace {
// The kernel writes (unsigned)-1 for a process that belongs to no audited login session.
constexpr std::uint32_t NoSession = 4294967295u;
} // namespace

std::optional<std::uint32_t> ChartIpcSession::ParseSessionId(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
    if (end == 0) return std::nullopt;
    std::uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value);
    // Parsing stops at the first non-digit, so "12x" leaves ptr short of the end and is refused;
    // 4294967296 overflows and sets ec.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    if (value == NoSession) return std::nullopt;
    return value;
}

bool ChartIpcSession::ProcessIdToSessionId(std::uint32_t& sessionId) {
    std::ifstream in("/proc/self/sessionid", std::ios::binary);
    if (!in) return false;
    std::string text;
    char buffer[32];
    in.read(buffer, sizeof buffer);
    // A file shorter than the buffer puts the stream in a failed state, so gcount() tells how much
    // text arrived.
    text.assign(buffer, static_cast<std::size_t>(in.gcount()));
    auto parsed = ParseSessionId(text);
    if (!parsed) return false;
    sessionId = *parsed;
    return true;
}

std::optional<QString> ChartIpcSession::SessionPipeNameFor(const QString& pipeName) {
    std::uint32_t session = 0;
    if (!ProcessIdToSessionId(session)) return std::nullopt;
    return ChartIpcProtocol::SessionPipeName(pipeName, session);
}

} // namespace Lumo::ChartIpc
