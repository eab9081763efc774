/*
 * Converts between CSV number text and doubles without consulting a locale, and checks
 * coordinates. ParseNumber trims the text, narrows it to ASCII, checks its grammar by hand and
 * only then lets std::from_chars compute the value; IsHuge settles the results that do not fit a
 * double. FormatNumber goes the other way, rearranging the shortest digits from std::to_chars.
 * ReadNumberField joins StripQuotes to ParseNumber and turns a missing value into an exception.
 */
#include "AppServices.SwissEph/ReferenceData/CsvValues.h"

#include "AppServices.SwissEph/ReferenceData/CsvFormat.h"
#include "Common/Exceptions.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

namespace {

bool IsNumberWhiteSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word must be in lower case, because only the letters of the text are folded. The whole text
// has to match, so "nano" is not "nan".
bool EqualsIgnoringCase(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return i == text.size();
}

// Whether an unsigned decimal text ("123.45e-6"), whose value overflowed or underflowed a double,
// is large (true) or small (false): the decimal exponent of its first significant digit decides.
bool IsHuge(const std::string& text) {
    // Worked example: 123.45e-6 has three integer digits, so its first digit stands at power 2,
    // and 2 - 6 = -4 means small. For 0.00012e400 three zeros follow the point, giving -4, and -4
    // + 400 = 396 means large.
    std::int64_t firstDigitPosition = 0; // power of ten of the first significant digit
    bool seenSignificant = false, afterPoint = false;
    std::int64_t integerDigits = 0, leadingFractionZeros = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!afterPoint) {
            // Leading zeros do not count: 007 has one integer digit.
            if (seenSignificant || c != '0') ++integerDigits;
        } else if (!seenSignificant && integerDigits == 0 && c == '0') {
            ++leadingFractionZeros;
        }
        if (c != '0') seenSignificant = true;
    }
    firstDigitPosition = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    std::int64_t exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        for (; i < text.size(); ++i) {
            // The exponent stops growing once it reaches 1'000'000'000, so a long run of digits
            // cannot overflow the 64-bit value.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return firstDigitPosition + exponent > 0;
}

} // namespace

std::optional<double> CsvValues::ParseNumber(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsNumberWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsNumberWhiteSpace(text[end - 1])) --end;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = text[i].unicode();
        // Without this check the narrowing below could turn another character into a digit: U+0131
        // cut to eight bits is '1'.
        if (u >= 0x80) return std::nullopt;
        ascii.push_back(static_cast<char>(u));
    }

    bool negative = false;
    std::size_t pos = 0;
    // The sign is taken off here because std::from_chars does not accept a leading '+'; it is put
    // back at the end, so "-0" gives negative zero.
    if (pos < ascii.size() && (ascii[pos] == '+' || ascii[pos] == '-')) negative = ascii[pos++] == '-';
    const std::string body = ascii.substr(pos);
    if (EqualsIgnoringCase(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (EqualsIgnoringCase(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // digits [ '.' digits ] [ ('e'|'E') [sign] digits ], at least one digit in the mantissa
    std::size_t i = 0, mantissaDigits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < body.size() && IsDigit(body[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over, such as a grouping comma or a unit, makes the text no number.
    if (i != body.size()) return std::nullopt;

    double value = 0;
    const auto [last, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // On this error std::from_chars leaves the value unchanged, so the text itself has to tell
    // overflow from underflow.
    if (error == std::errc::result_out_of_range)
        value = IsHuge(body) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc() || last != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

QString CsvValues::FormatNumber(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    // Shortest round-trip digits in scientific form: "-1.2345e+20", "4e-05", "0e+00".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const bool negative = scientific.front() == '-';
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (scientific[i] != '.') digits.push_back(scientific[i]);
    const int exponent = std::stoi(scientific.substr(ePos + 1));

    std::string text = negative ? "-" : "";
    // Zero keeps its sign: negative zero is written "-0", which ParseNumber reads back as such.
    if (digits == "0") return QString::fromStdString(text + "0");
    if (exponent >= 15 || exponent < -4) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) text += "0";
        text += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        // No digits are left for a fraction, so zeros fill up the integer part: 1500 has digits
        // "15" and exponent 3, giving "15" + "00".
        if (digits.size() <= integerDigits) {
            text += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            // 40.70617 has digits "4070617" and exponent 1, so two digits go before the point.
            text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    } else {
        // 0.0005 has the digit "5" and exponent -4, so three zeros follow the point.
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromStdString(text);
}

double CsvValues::ReadNumberField(const QString& field, const char* what) {
    if (auto value = ParseNumber(CsvFormat::StripQuotes(field))) return *value;
    throw FormatException("Unable to parse " + std::string(what) + ": " + field.toStdString());
}

QString CsvValues::FromUtf8(const std::string& text) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

bool CsvValues::IsLocatable(double latitude, double longitude, double height) {
    // These comparisons are false for NaN, so a NaN coordinate is refused here, although
    // ParseNumber accepts it.
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0 &&
           std::isfinite(height);
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
