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

    // A text field as the export writes it: quoted (QuoteField), and, when the text would start a
    // spreadsheet formula (its first character after any apostrophes is '=', '+', '-', '@' or a
    // tab), with one apostrophe put before it, so that a spreadsheet opening the file shows the text
    // instead of running it. ReadTextField takes the apostrophe off again.
    static QString QuoteTextField(const QString& text);
    // A text field as the import reads it: StripQuotes, then one leading apostrophe removed when the
    // rest would start a formula (see QuoteTextField). A text exported by QuoteTextField reads back
    // exactly, one that starts with an apostrophe of its own included.
    static QString ReadTextField(const QString& field);
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
