#pragma once
// The names that the sending and the receiving side of the chart request pipe share.
#include <QString>

#include <cstdint>

namespace Lumo::ChartIpc {

class ChartIpcProtocol {
public:
    ChartIpcProtocol() = delete;

    // The pipe every instance listens on; on this platform a socket of this name in the per-user
    // runtime folder.
    static inline const QString DefaultPipeName = QStringLiteral("lumo.orrivel.chartrequests");

    // The per-session fallback name: the pipe name, ".session-" and the session number in decimal
    // ("lumo.orrivel.chartrequests.session-1").
    static QString SessionPipeName(const QString& pipeName, std::uint32_t sessionNumber);
};

} // namespace Lumo::ChartIpc
