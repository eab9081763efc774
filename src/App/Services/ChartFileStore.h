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
    // The most a chart file may hold, read or written: a file of exactly this many bytes is still
    // read, and a document whose file would be larger is refused before anything is written, so
    // every chart file this program writes it can open again. A directions list takes about 360
    // bytes a row, so this holds some 175,000 rows (a tertiary list of 90 years, 6,074 rows, takes
    // 2.2 MB); a list longer still (a user-defined rate of many days a year over centuries) is
    // refused with the reason. The reader loads at most this much.
    static constexpr std::int64_t MaxBytes = 64'000'000;

    explicit ChartFileStore(std::shared_ptr<Lumo::Logging::ILogger> logger = nullptr);

    // Over the cap, not a regular file (a pipe or a device, never waited on) or not a chart file: a
    // result with one Warning line. A missing, locked or unreadable file and a cancelled read raise
    // their exceptions.
    QCoro::Task<Interfaces::ChartFileReadResult> ReadAsync(std::string path,
                                                           std::stop_token cancellation = {}) override;
    // Serialises before touching any file, so a document that cannot be written leaves the old file.
    // A document over MaxBytes is refused (IOException naming the size and the cap).
    QCoro::Task<void> WriteAsync(std::string path, ChartFiles::ChartDocument document,
                                 std::stop_token cancellation = {}) override;

private:
    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
};

} // namespace Orrivel::Services
