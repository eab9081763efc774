/*
 * Builds the fallback pipe's name by plain concatenation: session 3 appends ".session-3" to the
 * name.
 */
#include "ChartIpc/ChartIpcProtocol.h"

namespace Lumo::ChartIpc {

QString ChartIpcProtocol::SessionPipeName(const QString& pipeName, std::uint32_t sessionNumber) {
    return pipeName + QStringLiteral(".session-") + QString::number(sessionNumber);
}

} // namespace Lumo::ChartIpc
