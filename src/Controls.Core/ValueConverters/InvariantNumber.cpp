/*
 * Writes and reads numbers as text without using the locale. Writing takes the shortest round-trip
 * digits from std::to_chars and lays them out again as plain or exponent form. Reading peels off
 * currency sign, parentheses and sign, copies what remains into a plain ASCII string while
 * checking its grammar, and lets std::from_chars compute the value. The integer reader is separate
 * and stricter: it accepts no group commas, currency sign or parentheses.
 */
#include "Controls.Core/ValueConverters/InvariantNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Lumo::Controls::Core::ValueConverters {

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Strips one currency sign at either end, with optional white space between it and the number.
QString WithoutCurrency(QString s) {
    static const QChar currency(0x00A4);
    if (s.startsWith(currency)) s = s.mid(1).trimmed();
    else if (s.endsWith(currency)) s = s.chopped(1).trimmed();
    return s;
}

} // namespace

QString InvariantNumber::ShortestText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    // With no precision given, to_chars yields the fewest digits that read back as the same
    // double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return QString::number(value, 'g', 17);
    // "-d.ddde±XX": split into sign, significant digits and decimal exponent.
    const std::string text(buffer, end);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    // stoi accepts the sign and leading zero, so "1.5e-05" gives -5.
    const int exponent = std::stoi(text.substr(e + 1));
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits += c;
    }
    std::string result = negative ? "-" : "";
    // The exponent is that of the first digit: 1e15 becomes "1E+15", while 0.0001 has exponent -4
    // and stays plain.
    if (exponent >= 15 || exponent < -4) {
        result += digits[0];
        if (digits.size() > 1) {
            result += '.';
            result.append(digits, 1);
        }
        const int magnitude = std::abs(exponent);
        result += exponent < 0 ? "E-" : "E+";
        // Pads the exponent to at least two digits: "E-05", but "E+100".
        if (magnitude < 10) result += '0';
        result += std::to_string(magnitude);
    } else if (exponent < 0) {
        // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
        result += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto integerDigits = static_cast<size_t>(exponent + 1);
        // 1200 has digits "12" and four integer places, so two zeros are appended; 123.45 has
        // digits "12345" and three, so the point goes after "123".
        if (digits.size() <= integerDigits) {
            result += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            result += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    }
    return QString::fromStdString(result);
}

std::optional<double> InvariantNumber::TryParseDouble(const QString& text) {
    QString s = WithoutCurrency(text.trimmed());
    bool negative = false;
    bool signSeen = false;
    // Parentheses count as the sign, so "(5)" is -5 and "(-5)" is refused by takeSign below.
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        signSeen = true;
        s = WithoutCurrency(s.mid(1, s.size() - 2).trimmed());
    }
    auto takeSign = [&](QChar c) {
        if (signSeen) return false;
        signSeen = true;
        negative = c == u'-';
        return true;
    };
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        if (!takeSign(s.front())) return std::nullopt;
        // The currency sign may stand outside or inside the sign, so both "¤-5" and "-¤5" read as
        // -5.
        s = WithoutCurrency(s.mid(1));
    } else if (!s.isEmpty() && (s.back() == u'-' || s.back() == u'+')) {
        if (!takeSign(s.back())) return std::nullopt;
        s = WithoutCurrency(s.chopped(1));
    }
    // A sign before NaN is accepted and has no effect.
    if (s.compare(QStringLiteral("NaN"), Qt::CaseInsensitive) == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (s.compare(QStringLiteral("Infinity"), Qt::CaseInsensitive) == 0) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // Digits with group commas, an optional fraction, an optional exponent.
    std::string plain;
    int i = 0;
    bool anyDigit = false;
    // Commas are dropped without checking group sizes: "1,234" is 1234 and "1,5" is 15. One before
    // the first digit ends the loop, so ",5" is refused.
    while (i < s.size() && (IsAsciiDigit(s[i]) || (s[i] == u',' && anyDigit))) {
        if (s[i] != u',') {
            plain += static_cast<char>(s[i].unicode());
            anyDigit = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        plain += '.';
        ++i;
        while (i < s.size() && IsAsciiDigit(s[i])) {
            plain += static_cast<char>(s[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, "." does not.
    if (!anyDigit) return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) plain += static_cast<char>(s[i++].unicode());
        bool exponentDigit = false;
        while (i < s.size() && IsAsciiDigit(s[i])) {
            plain += static_cast<char>(s[i++].unicode());
            exponentDigit = true;
        }
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (!exponentDigit) return std::nullopt;
    }
    // Leftover characters refuse the whole text, including a second sign as in "-5-".
    if (i != s.size()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // from_chars leaves value unchanged when out of range, so the result is chosen here: "1e400"
    // gives infinity and "1e-400" gives 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as zero; tell them apart by the exponent sign.
        const bool hasExponent = plain.find('e') != std::string::npos;
        const bool tiny = plain.find("e-") != std::string::npos ||
                          (!hasExponent && (plain.front() == '0' || plain.front() == '.'));
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != plain.data() + plain.size()) {
        return std::nullopt;
    }
    // The sign is applied last because plain holds the magnitude alone; "-0" therefore gives
    // negative zero.
    return negative ? -value : value;
}

std::optional<std::int32_t> InvariantNumber::TryParseInt32(const QString& text) {
    QString s = text.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    // A sign on its own is not a number.
    if (s.isEmpty()) return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : s) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is one above the int32 maximum so that the digits of -2147483648 pass.
        // Stopping here also keeps long digit runs from overflowing the 64-bit value.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Now that the sign is known, this refuses 2147483648 without a minus.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace Lumo::Controls::Core::ValueConverters
