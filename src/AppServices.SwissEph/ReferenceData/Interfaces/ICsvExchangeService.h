#pragma once
#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

// CSV import and export of one kind of reference data.
template <class T>
class ICsvExchangeService {
public:
    using ItemList = std::vector<std::shared_ptr<T>>;

    virtual ~ICsvExchangeService() = default;
    // Reads the file; gives the items read, in file order (new objects). Fails as a whole: a
    // FileNotFoundException when there is no file, a FormatException naming the line when a line
    // cannot be read, the file error itself when the file cannot be read.
    virtual QCoro::Task<ItemList> ReadCsvAsync(std::filesystem::path filePath) = 0;
    // Writes the header line and one line per item, replacing any file of that name; completes when
    // the file is written and closed.
    virtual QCoro::Task<void> WriteCsvAsync(std::filesystem::path filePath, ItemList items) = 0;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
