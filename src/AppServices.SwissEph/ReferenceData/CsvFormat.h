#pragma once
// The line grammar of the reference-data CSV files: comma-separated fields, text fields between
// double quotes with inner quotes doubled. A field never spans lines.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Lumo::AppServices::SwissEph::ReferenceData {

class CsvFormat {
public:
    CsvFormat() = delete;

    // Splits one line at the commas outside double quotes. A field keeps its quotes (StripQuotes
    // removes them); a doubled quote inside quotes becomes one quote. An empty line gives one empty
    // field, a trailing comma a final empty field.
    static QStringList ParseCsvFields(QStringView line);
    // The text between double quotes, inner quotes doubled, every line break (CR LF, CR, LF) turned
    // into a space. A null or empty text gives "\"\"".
    static QString QuoteField(const QString& text);
    // The field trimmed of white space and, when it is then enclosed in double quotes, what lies
    // between them (not trimmed again). A null or empty field gives the empty text.
    static QString StripQuotes(const QString& field);
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
