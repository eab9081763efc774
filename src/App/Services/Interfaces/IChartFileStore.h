#pragma once
#include "ChartFiles/ChartDocument.h"
#include "ChartFiles/ChartFileParseResult.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>
#include <string>

namespace Orrivel::Services::Interfaces {

// The reader's verdict on a chart file and, with Success only, the document.
struct ChartFileReadResult {
    ChartFiles::ChartFileParseResult Outcome = ChartFiles::ChartFileParseResult::Invalid;
    std::optional<ChartFiles::ChartDocument> Document;

    friend bool operator==(const ChartFileReadResult&, const ChartFileReadResult&) = default;
};

// The bytes of chart files on disk.
class IChartFileStore {
public:
    virtual ~IChartFileStore() = default;
    virtual QCoro::Task<ChartFileReadResult> ReadAsync(std::string path, std::stop_token cancellation = {}) = 0;
    virtual QCoro::Task<void> WriteAsync(std::string path, ChartFiles::ChartDocument document,
                                         std::stop_token cancellation = {}) = 0;
};

} // namespace Orrivel::Services::Interfaces
