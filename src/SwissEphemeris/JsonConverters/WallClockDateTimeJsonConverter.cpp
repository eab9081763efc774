/*
 * Turns clock date-times into ISO 8601 text and back. TryParseIso does all the parsing: it moves
 * one position through the text with small helpers that advance it on success, and leaves the
 * range check of the clock fields to the WallClockDateTime constructor. TryParse keeps just the
 * clock from that result, and Read turns a failed parse into a JsonException. Write goes the other
 * way through ToText.
 */
#include "SwissEphemeris/JsonConverters/WallClockDateTimeJsonConverter.h"

#include "Common/Exceptions.h"

#include <cstdio>

namespace Lumo::SwissEphemeris::JsonConverters {

namespace {

constexpr const char* NotADateTime = "The JSON value is not a date and time.";

// Compares with the ASCII digits directly, so neither the locale nor a negative char value
// matters, as they would with std::isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int count, int& value) {
    // The length is checked first because string_view indexing does no bounds check. On failure
    // pos stays put, but value may hold a partial number.
    if (pos + static_cast<std::size_t>(count) > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

std::optional<IsoDateTimeText> WallClockDateTimeJsonConverter::TryParseIso(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ticks = 0;
    IsoDateTimeText result;
    // The || chain runs left to right, each step starting where the last one stopped. Widths are
    // fixed, so "1792-5-17" is refused.
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day))
        return std::nullopt;
    // A bare date leaves the time at midnight and HasMark false. A mark needs a time before it:
    // "1792-05-17Z" fails on the missing 'T'.
    if (pos < text.size()) {
        if (!Expect(text, pos, 'T') || !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
            !Digits(text, pos, 2, minute))
            return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!Digits(text, pos, 2, second)) return std::nullopt;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                int digits = 0;
                // Digits beyond the seventh (finer than 100 ns) are read and dropped.
                while (pos < text.size() && IsDigit(text[pos])) {
                    // Stopping at seven digits keeps ticks below 10,000,000, so a long fraction
                    // cannot overflow it.
                    if (digits < 7) ticks = ticks * 10 + (text[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0) return std::nullopt;
                // Pads to seven digits to get units of 100 ns: ".5" has ticks 5 and one digit, so
                // six multiplications give 5,000,000.
                for (int i = digits; i < 7; ++i)
                    ticks *= 10;
            }
        }
        if (pos < text.size()) {
            if (text[pos] == 'Z') {
                ++pos;
                result.HasMark = true;
                result.IsUtc = true;
            } else if (text[pos] == '+' || text[pos] == '-') {
                const int sign = text[pos] == '-' ? -1 : 1;
                ++pos;
                int offsetHours = 0, offsetMinutes = 0;
                // Minutes need their own limit, since "+00:75" would pass the total. "+14:00"
                // gives 840 and is accepted, "+14:01" gives 841 and is refused.
                if (!Digits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') ||
                    !Digits(text, pos, 2, offsetMinutes) || offsetMinutes > 59 ||
                    offsetHours * 60 + offsetMinutes > 14 * 60)
                    return std::nullopt;
                result.HasMark = true;
                // The sign covers hours and minutes together: "-05:30" gives -330.
                result.OffsetMinutes = sign * (offsetHours * 60 + offsetMinutes);
            } else {
                return std::nullopt;
            }
        }
        if (pos != text.size()) return std::nullopt;
    }
    try {
        result.Clock = WallClockDateTime(year, month, day, hour, minute, second, ticks);
    } catch (const ArgumentException&) {
        return std::nullopt; // a field out of range, such as month 13, hour 24 or 30 February
    }
    return result;
}

// An offset is checked for form and range, then dropped: the clock time stays as written.
std::optional<WallClockDateTime> WallClockDateTimeJsonConverter::TryParse(std::string_view text) {
    auto parsed = TryParseIso(text);
    if (!parsed) return std::nullopt;
    return parsed->Clock;
}

std::string WallClockDateTimeJsonConverter::ToText(const WallClockDateTime& value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(), value.Day(),
                  value.Hour(), value.Minute(), value.Second());
    std::string text(buffer);
    if (value.SubsecondTicks() != 0) {
        std::snprintf(buffer, sizeof buffer, ".%07d", value.SubsecondTicks());
        std::string fraction(buffer);
        // Ticks of 50 print as ".0000050" and become ".000005". The nonzero check above matters:
        // zero ticks would leave a lone ".".
        while (fraction.back() == '0')
            fraction.pop_back();
        text += fraction;
    }
    return text;
}

WallClockDateTime WallClockDateTimeJsonConverter::Read(const Json::json& value) {
    // Checked first because get_ref on another kind would throw the JSON library's own type error
    // instead.
    if (!value.is_string()) throw JsonException(NotADateTime);
    auto parsed = TryParse(value.get_ref<const std::string&>());
    if (!parsed) throw JsonException(NotADateTime);
    return *parsed;
}

Json::ordered_json WallClockDateTimeJsonConverter::Write(const WallClockDateTime& value) {
    return ToText(value);
}

} // namespace Lumo::SwissEphemeris::JsonConverters
