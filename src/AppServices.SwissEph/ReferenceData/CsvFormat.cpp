#include "AppServices.SwissEph/ReferenceData/CsvFormat.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

QStringList CsvFormat::ParseCsvFields(QStringView line) {
    QStringList fields;
    QString current;
    bool inQuotes = false;
    const qsizetype length = line.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = line[i];
        if (c == u'"') {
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
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    quoted.replace(u'\r', u' ');
    quoted.replace(u'\n', u' ');
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvFormat::StripQuotes(const QString& field) {
    if (field.isEmpty()) return QStringLiteral("");
    QString trimmed = field.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"')
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
