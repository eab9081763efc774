#pragma once
// Reading and writing one kind of reference data as CSV. Each kind supplies its header line, its
// field count, the columns whose content tells a data line from a header, and how one line becomes
// an item and back.
//
// An import fails as a whole: when any line cannot be read, nothing is returned and the error names
// the line. Lines with a blank name or a place off the globe are skipped without a word.
#include "AppServices.SwissEph/ReferenceData/CsvFiles.h"
#include "AppServices.SwissEph/ReferenceData/CsvFormat.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICsvExchangeService.h"
#include "Common/Exceptions.h"
#include "Infrastructure/BackgroundWork.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData {

// The longest field an import takes, in characters: no real name or place comes near it (the
// longest place names run to a few hundred), and a list of such names keeps the drop-downs fast.
inline constexpr qsizetype MaxCsvFieldLength = 1000;

template <class T>
class CsvExchangeService : public virtual Interfaces::ICsvExchangeService<T> {
public:
    using ItemPtr = std::shared_ptr<T>;
    using ItemList = std::vector<ItemPtr>;
    using ReadResult = Interfaces::CsvReadResult<T>;

    // The file is read and parsed on a worker thread; the caller's thread stays free.
    QCoro::Task<ReadResult> ReadCsvAsync(std::filesystem::path filePath) override {
        auto work = Infrastructure::detail::RunOnThreadPoolAsync(
            [this, filePath = std::move(filePath)] { return ReadCsvBytes(detail::ReadCsvFile(filePath)); });
        co_return co_await work;
    }

    // The lines are formatted at once on the caller's thread, where the shared items may be read,
    // and before the file is touched: an item that cannot be formatted fails the export without
    // leaving a cut-off file behind. Only the writing runs on a worker thread. Null items are
    // refused (ArgumentNullException "items").
    QCoro::Task<void> WriteCsvAsync(std::filesystem::path filePath, ItemList items) override {
        QByteArray content = FormatContent(items);
        auto work = Infrastructure::detail::RunOnThreadPoolAsync(
            [filePath = std::move(filePath), content = std::move(content)] { detail::WriteCsvFile(filePath, content); });
        co_await work;
    }

    // Reads the whole content of a file (bytes as stored, a byte-order mark included) as
    // ReadCsvAsync does. Throws FormatException naming the line that fails.
    ReadResult ReadCsvBytes(const QByteArray& content) const {
        detail::DecodedCsv decoded = detail::DecodeCsvLines(content);
        return ReadResult{ReadLines(decoded.Lines), decoded.ReadAsWindows1252};
    }
    // The items alone.
    ItemList ReadCsvContent(const QByteArray& content) const { return ReadCsvBytes(content).Items; }

    // The whole file as WriteCsvAsync writes it: UTF-8 byte-order mark, header line, one line per
    // item, each line ended by CR LF.
    QByteArray FormatContent(const ItemList& items) const {
        QByteArray content("\xEF\xBB\xBF");
        content += HeaderLine().toUtf8();
        content += "\r\n";
        for (const auto& item : items) {
            if (!item) throw ArgumentNullException("The list holds a null item. (Parameter 'items')", "items");
            content += FormatFields(*item).toUtf8();
            content += "\r\n";
        }
        return content;
    }

    virtual QString HeaderLine() const = 0;
    virtual int FieldCount() const = 0;
    // The columns whose content has a type that a header cannot have.
    virtual std::vector<int> TypedFieldIndices() const = 0;
    // Whether a field (as it stands in the line) has the type its typed column expects.
    virtual bool TypedFieldParses(int column, const QString& field) const = 0;
    // The item of one line of FieldCount() fields, or null when the line is to be skipped; throws
    // an exception whose message says what is wrong with the line.
    virtual ItemPtr ParseFields(const QStringList& fields) const = 0;
    // One line, without its line break.
    virtual QString FormatFields(const T& item) const = 0;

protected:
    CsvExchangeService() = default;

private:
    enum class FirstLineKind { Header, Data, Mixed };

    static bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

    static QString HeaderCell(const QString& field) { return CsvFormat::StripQuotes(field).trimmed(); }

    // A line as an error message shows it. A line longer than any real one (a huge field) is cut
    // to its start, short enough to fit the width of a message box even without a space to wrap at.
    static std::string LineForMessage(const QString& line) {
        constexpr qsizetype Longest = 200;
        constexpr qsizetype Shown = 24;
        if (line.size() <= Longest) return line.toStdString();
        return line.first(Shown).toStdString() + "\u2026 (" + std::to_string(line.size()) + " characters)";
    }

    void RequireSaneFieldLengths(const QStringList& fields) const {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const qsizetype length = CsvFormat::StripQuotes(fields[i]).size();
            if (length <= MaxCsvFieldLength) continue;
            const QStringList columns = CsvFormat::ParseCsvFields(HeaderLine());
            const std::string column = i < columns.size() ? columns[i].toStdString() : std::to_string(i + 1);
            throw FormatException("The " + column + " field holds " + std::to_string(length) +
                                  " characters; a field may hold at most " + std::to_string(MaxCsvFieldLength));
        }
    }

    FirstLineKind Classify(const QString& line) const {
        const QStringList fields = CsvFormat::ParseCsvFields(line);
        const QStringList header = CsvFormat::ParseCsvFields(HeaderLine());
        if (fields.size() == header.size()) {
            bool same = true;
            for (qsizetype i = 0; same && i < fields.size(); ++i)
                same = HeaderCell(fields[i]).compare(HeaderCell(header[i]), Qt::CaseInsensitive) == 0;
            if (same) return FirstLineKind::Header;
        }
        if (fields.size() <= 1) return FirstLineKind::Data;
        int tested = 0, parsed = 0;
        for (int column : TypedFieldIndices()) {
            if (column < 0 || column >= fields.size()) continue;
            ++tested;
            if (TypedFieldParses(column, fields[column])) ++parsed;
        }
        if (tested == 0 || parsed == tested) return FirstLineKind::Data;
        if (parsed == 0) return FirstLineKind::Header;
        return FirstLineKind::Mixed;
    }

    ItemList ReadLines(const QStringList& lines) const {
        qsizetype first = 0;
        while (first < lines.size() && IsBlank(lines[first])) ++first;
        if (first == lines.size()) return {};

        qsizetype start = first;
        switch (Classify(lines[first])) {
        case FirstLineKind::Header:
            start = first + 1;
            break;
        case FirstLineKind::Data:
            break;
        case FirstLineKind::Mixed:
            throw FormatException(
                "Error parsing CSV at line " + std::to_string(first + 1) +
                ": some of its fields carry the type their column expects and some do not, so it cannot be told "
                "apart from a column header and would otherwise be discarded without a word. Correct the line, or "
                "remove it.\nExpected header: " +
                HeaderLine().toStdString() + "\nLine content: " + LineForMessage(lines[first]));
        }

        ItemList items;
        for (qsizetype i = start; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (IsBlank(line)) continue;
            try {
                const QStringList fields = CsvFormat::ParseCsvFields(line);
                if (fields.size() != FieldCount())
                    throw FormatException("Expected " + std::to_string(FieldCount()) + " fields but found " +
                                          std::to_string(fields.size()));
                RequireSaneFieldLengths(fields);
                if (auto item = ParseFields(fields)) items.push_back(std::move(item));
            } catch (const std::exception& error) {
                throw FormatException("Error parsing CSV at line " + std::to_string(i + 1) + ": " + error.what() +
                                          "\nLine content: " + LineForMessage(line),
                                      std::current_exception());
            }
        }
        return items;
    }
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
