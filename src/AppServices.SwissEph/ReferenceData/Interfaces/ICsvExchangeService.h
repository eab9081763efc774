#pragma once
#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

// What an import read.
template <class T>
struct CsvReadResult {
    // The items read, in file order (new objects).
    std::vector<std::shared_ptr<T>> Items;
    // The file was not valid UTF-8 and was read as Windows-1252 (the importer tells the user).
    bool ReadAsWindows1252 = false;
};

// CSV import and export of one kind of reference data.
template <class T>
class ICsvExchangeService {
public:
    using ItemList = std::vector<std::shared_ptr<T>>;

    virtual ~ICsvExchangeService() = default;
    // Reads the file; gives the items read and how the file was decoded. Fails as a whole: a
    // FileNotFoundException when there is no file, a FormatException naming the line when a line
    // cannot be read (a field too long included), the file error itself when the file cannot be
    // read (a pipe, a device or a file over the import's size limit among them).
    virtual QCoro::Task<CsvReadResult<T>> ReadCsvAsync(std::filesystem::path filePath) = 0;
    // Writes the header line and one line per item, replacing any file of that name; completes when
    // the file is written and closed.
    virtual QCoro::Task<void> WriteCsvAsync(std::filesystem::path filePath, ItemList items) = 0;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
