/*
 * Splits CSV lines into fields and converts single fields between plain and quoted text. On export
 * a text goes through QuoteTextField into QuoteField; on import ParseCsvFields splits the line and
 * ReadTextField, by way of StripQuotes, restores the text. ParseCsvFields already halves doubled
 * quotes, so StripQuotes only takes off the outer pair.
 */
#include "AppServices.SwissEph/ReferenceData/CsvFormat.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

namespace {

bool StartsFormula(QChar c) { return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t'; }

// Whether the text is a run of apostrophes (`minimum` or more) followed by a character that starts
// a formula.
bool IsApostrophesBeforeFormula(const QString& text, qsizetype minimum) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'') ++i;
    return i >= minimum && i < text.size() && StartsFormula(text[i]);
}

} // namespace

QStringList CsvFormat::ParseCsvFields(QStringView line) {
    QStringList fields;
    QString current;
    bool inQuotes = false;
    const qsizetype length = line.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            // The extra ++i skips the second quote of a pair, which would otherwise end the quoted
            // part.
            if (inQuotes && i + 1 < length && line[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                inQuotes = !inQuotes;
                current += u'"';
            }
        } else if (c == u',' && !inQuotes) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    return fields;
}

QString CsvFormat::QuoteField(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("\"\"");
    QString quoted = text;
    // CR LF goes first so that it becomes one space; the single replacements alone would give two.
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    quoted.replace(u'\r', u' ');
    quoted.replace(u'\n', u' ');
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvFormat::StripQuotes(const QString& field) {
    if (field.isEmpty()) return QStringLiteral("");
    QString trimmed = field.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"')
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

QString CsvFormat::QuoteTextField(const QString& text) {
    return QuoteField(IsApostrophesBeforeFormula(text, 0) ? u'\'' + text : text);
}

QString CsvFormat::ReadTextField(const QString& field) {
    QString text = StripQuotes(field);
    // The minimum of 1 leaves =A alone, while '=A becomes =A and ''=A becomes '=A.
    if (IsApostrophesBeforeFormula(text, 1)) text.remove(0, 1);
    return text;
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
