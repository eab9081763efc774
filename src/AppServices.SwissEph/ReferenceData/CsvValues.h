#pragma once
// Numbers and places in the reference-data CSV files.
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

class CsvValues {
public:
    CsvValues() = delete;

    // Reads a number the way the files write it, in every culture alike: optional white space around
    // it, an optional leading sign, digits with '.' as decimal point and an optional exponent; no
    // digit grouping; "NaN" and "Infinity" (any letter case, with a sign) for the special values. A
    // number too large for a double reads as infinite, one too small as zero. Nothing when the text
    // is not a number.
    static std::optional<double> ParseNumber(QStringView text);

    // The shortest text that reads back to the same double, '.' as decimal point: 40.70617, 15,
    // -0.1278; an exponent below 1E-04 in size and from 1E+15 up (1E-05, 1.5E+20).
    static QString FormatNumber(double value);

    // The field with its quotes removed, read as a number; a FormatException "Unable to parse " +
    // `what` + ": " + the field as it stood in the line when it is not one.
    static double ReadNumberField(const QString& field, const char* what);

    // UTF-8 text as a QString, keeping a leading U+FEFF (QString::fromStdString would drop it as a
    // byte-order mark, and a name that starts with one would change on export).
    static QString FromUtf8(const std::string& text);

    // Latitude -90 to 90, longitude -180 to 180 (inclusive) and a finite height.
    static bool IsLocatable(double latitude, double longitude, double height);
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
