#pragma once
// Chart files on disk: read whole under a size cap, written atomically, always UTF-8 without a
// byte-order mark (one at the start of a file being read is skipped).
#include "App/Services/Interfaces/IChartFileStore.h"
#include "Common/Logging.h"

#include <cstdint>
#include <memory>

namespace Orrivel::Services {

class ChartFileStore final : public Interfaces::IChartFileStore {
public:
    // Decimal, not 1,048,576: a file of exactly this many bytes is still read.
    static constexpr std::int64_t MaxBytes = 1'000'000;

    explicit ChartFileStore(std::shared_ptr<Lumo::Logging::ILogger> logger = nullptr);

    // Over the cap or not a chart file: a result with one Warning line. A missing, locked or
    // unreadable file and a cancelled read raise their exceptions.
    QCoro::Task<Interfaces::ChartFileReadResult> ReadAsync(std::string path,
                                                           std::stop_token cancellation = {}) override;
    // Serialises before touching any file, so a document that cannot be written leaves the old file.
    QCoro::Task<void> WriteAsync(std::string path, ChartFiles::ChartDocument document,
                                 std::stop_token cancellation = {}) override;

private:
    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
};

} // namespace Orrivel::Services
