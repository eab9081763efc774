/*
 * Holds decimal numbers as a signed 128-bit coefficient over a power of ten, so the value is
 * coefficient / 10^scale. Values enter through FromCoefficient or FromDouble, are rounded,
 * combined or compared, and leave as whole integers or text. The scale stays within 0 to 28, so it
 * can index the power table directly, and the coefficient stays within 2^96 - 1 in magnitude. Sums
 * and products first catch 128-bit overflow and then pass through Checked for the 96-bit limit;
 * rounding and negation construct their results directly.
 */
#include "SwissEphemeris/ExactDecimal.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

namespace {

__extension__ typedef __int128 Int128;

constexpr const char* kDecimalOverflow = "Value was either too large or too small for a Decimal.";
constexpr const char* kInt64Overflow = "Value was either too large or too small for an Int64.";
constexpr const char* kInt32Overflow = "Value was either too large or too small for an Int32.";

// Largest coefficient: 2^96 - 1.
constexpr Int128 kMaxCoefficient = (static_cast<Int128>(1) << 96) - 1;

// 10^38 is the largest power of ten a signed 128-bit integer can hold, so a fortieth entry would
// overflow.
constexpr std::array<Int128, 39> MakePowersOfTen() {
    std::array<Int128, 39> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}
constexpr std::array<Int128, 39> kPow10 = MakePowersOfTen();

// Powers of ten as doubles, as the conversion from double scales by them.
constexpr std::array<double, 29> kDoublePow10 = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

Int128 Abs(Int128 v) { return v < 0 ? -v : v; }

std::string DigitsOf(Int128 v) {
    // v >= 0
    std::string digits;
    // The body runs at least once, so zero yields "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    return digits;
}

// Moves a coefficient to a finer scale without changing the value: 15 at scale 1 with extraScale 1
// becomes 150 at scale 2. extraScale must not be negative. The 96-bit limit is left to the caller,
// since two large aligned terms may still cancel to a small sum.
Int128 Align(Int128 coefficient, int extraScale) {
    Int128 result = 0;
    if (__builtin_mul_overflow(coefficient, kPow10[static_cast<std::size_t>(extraScale)], &result)) {
        throw OverflowException(kDecimalOverflow);
    }
    return result;
}

} // namespace

ExactDecimal ExactDecimal::Checked(Int128 coefficient, int scale) {
    if (Abs(coefficient) > kMaxCoefficient) throw OverflowException(kDecimalOverflow);
    return ExactDecimal(coefficient, scale);
}

ExactDecimal ExactDecimal::FromCoefficient(std::int64_t coefficient, int scale) {
    if (scale < 0 || scale > MaxScale) {
        throw ArgumentOutOfRangeException("The scale of a decimal must be between 0 and 28.", "scale");
    }
    return ExactDecimal(coefficient, scale);
}

ExactDecimal ExactDecimal::FromDouble(double value) {
    if (!std::isfinite(value)) throw OverflowException(kDecimalOverflow);

    std::uint64_t bits = 0;
    // Bits 52 to 62 hold the exponent with a bias of 1023. For 29.99999999, which lies in [2^4,
    // 2^5), exp becomes 5. Zero and subnormals give -1022 and so return zero below.
    std::memcpy(&bits, &value, sizeof bits);
    // Binary exponent such that 2^(exp-1) <= |value| < 2^exp for normal numbers.
    const int exp = static_cast<int>((bits >> 52) & 0x7FF) - 1022;
    // Below 2^-94 the value cannot reach half a unit of the 28th decimal.
    if (exp < -94) return {};
    if (exp > 96) throw OverflowException(kDecimalOverflow);

    const bool negative = value < 0;
    double scaled = std::fabs(value);

    // Scale into [1e14, 1e15) so that the integer part holds 15 significant digits.
    // 19728 / 65536 approximates log10(2); the shift floors, also for negative products.
    int power = 14 - ((exp * 19728) >> 16);
    // For 29.99999999, exp 5 gives 98640 >> 16 = 1, hence power 13 and a scaled value of
    // 299999999900000. The clamp leaves tiny values with fewer than 15 digits, as no scale above
    // 28 exists.
    if (power >= 0) {
        if (power > MaxScale) power = MaxScale;
        scaled *= kDoublePow10[static_cast<std::size_t>(power)];
    } else if (power != -1 || scaled >= 1e15) {
        scaled /= kDoublePow10[static_cast<std::size_t>(-power)];
    } else {
        // Here the estimate is one too low: 6e14 has exp 50 and power -1, yet its integer part
        // already holds 15 digits, and dividing by ten would lose the last one.
        power = 0;
    }
    // One binary exponent can span a power of ten, so power may be one short: 0.5 gives power 14
    // and 5e13, and the extra factor makes it 5e14 with power 15.
    if (scaled < 1e14 && power < MaxScale) {
        scaled *= 10;
        ++power;
    }

    // Round to an integer, ties to even, independently of the floating-point rounding mode.
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    auto mantissa = static_cast<std::uint64_t>(whole);
    // Values just above the early cut-off can still round away: 3e-29 scales to 0.3 at power 28.
    if (mantissa == 0) return {};

    Int128 coefficient = 0;
    int scale = 0;
    if (power < 0) {
        // A scale cannot be negative, so the power goes back into the coefficient: 1e20 has power
        // -6 and becomes 1e14 * 10^6 at scale 0.
        coefficient = static_cast<Int128>(mantissa) * kPow10[static_cast<std::size_t>(-power)];
    } else {
        // Drop trailing zeros (at most 14: the leading digit of the 15 is never zero).
        int removable = power < 14 ? power : 14;
        // 299999999900000 at power 13 loses five zeros and ends as 2999999999 at scale 8.
        while (removable > 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --power;
            --removable;
        }
        coefficient = static_cast<Int128>(mantissa);
        scale = power;
    }
    return Checked(negative ? -coefficient : coefficient, scale);
}

ExactDecimal ExactDecimal::RoundHalfToEven(int decimals) const {
    if (decimals < 0 || decimals > MaxScale) {
        throw ArgumentOutOfRangeException("Decimal can only round to between 0 and 28 digits of precision.",
                                          "decimals");
    }
    if (m_scale <= decimals) return *this;
    const Int128 divisor = kPow10[static_cast<std::size_t>(m_scale - decimals)];
    // Rounding 2999999999 at scale 8 to five decimals: the divisor is 1000, the quotient 2999999
    // and the remainder 999; 1998 exceeds 1000, so the result is 30.00000.
    Int128 quotient = m_coefficient / divisor;
    const Int128 twiceRemainder = Abs(m_coefficient % divisor) * 2;
    // On a tie the even quotient stays: 0.125 becomes 0.12 and 0.135 becomes 0.14. The test is !=
    // 0 because an odd negative quotient leaves -1, not 1.
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0)) {
        quotient += m_coefficient < 0 ? -1 : 1;
    }
    return ExactDecimal(quotient, decimals);
}

std::int64_t ExactDecimal::TruncateToInt64() const {
    const Int128 whole = m_coefficient / kPow10[static_cast<std::size_t>(m_scale)];
    if (whole > std::numeric_limits<std::int64_t>::max() || whole < std::numeric_limits<std::int64_t>::min()) {
        throw OverflowException(kInt64Overflow);
    }
    return static_cast<std::int64_t>(whole);
}

std::int64_t ExactDecimal::FloorToInt64() const {
    const Int128 divisor = kPow10[static_cast<std::size_t>(m_scale)];
    Int128 whole = m_coefficient / divisor;
    // Division cuts toward zero, so a negative value with a fraction lands one too high: -1.5
    // gives -1 and is lowered to -2, while -2.0 stays.
    if (m_coefficient < 0 && m_coefficient % divisor != 0) --whole;
    if (whole > std::numeric_limits<std::int64_t>::max() || whole < std::numeric_limits<std::int64_t>::min()) {
        throw OverflowException(kInt64Overflow);
    }
    return static_cast<std::int64_t>(whole);
}

std::int32_t ExactDecimal::FloorToInt32() const {
    // A value beyond 64 bits already throws here, with the Int64 message.
    const std::int64_t whole = FloorToInt64();
    if (whole > std::numeric_limits<std::int32_t>::max() || whole < std::numeric_limits<std::int32_t>::min()) {
        throw OverflowException(kInt32Overflow);
    }
    return static_cast<std::int32_t>(whole);
}

std::int64_t ExactDecimal::TruncatedQuotient(std::int64_t divisor) const {
    if (divisor == 0) throw ArgumentOutOfRangeException("A decimal cannot be divided by zero.", "divisor");
    // trunc(trunc(x) / d) equals trunc(x / d) for any integer d.
    const Int128 whole = m_coefficient / kPow10[static_cast<std::size_t>(m_scale)];
    // 359.99999 / 30 gives 359 / 30 = 11, and -29.9 / 30 gives 0. Only the quotient has to fit 64
    // bits, not the whole part.
    const Int128 quotient = whole / divisor;
    if (quotient > std::numeric_limits<std::int64_t>::max() || quotient < std::numeric_limits<std::int64_t>::min()) {
        throw OverflowException(kInt64Overflow);
    }
    return static_cast<std::int64_t>(quotient);
}

ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b) {
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    const ExactDecimal::Int128 x = Align(a.m_coefficient, scale - a.m_scale);
    const ExactDecimal::Int128 y = Align(b.m_coefficient, scale - b.m_scale);
    ExactDecimal::Int128 sum = 0;
    // Each aligned term may nearly fill 128 bits, so the sum needs its own overflow test before
    // Checked can look at it.
    if (__builtin_add_overflow(x, y, &sum)) throw OverflowException(kDecimalOverflow);
    return ExactDecimal::Checked(sum, scale);
}

ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) {
    return a + ExactDecimal(-b.m_coefficient, b.m_scale);
}

ExactDecimal operator*(const ExactDecimal& a, std::int64_t factor) {
    ExactDecimal::Int128 product = 0;
    if (__builtin_mul_overflow(a.m_coefficient, static_cast<ExactDecimal::Int128>(factor), &product)) {
        throw OverflowException(kDecimalOverflow);
    }
    // A whole factor leaves the scale alone: 29.5 * 3600 is 1062000 at scale 1.
    return ExactDecimal::Checked(product, a.m_scale);
}

std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b) {
    // Integer parts first, then the fractions brought to a common scale; aligning whole
    // coefficients could overflow at large scales.
    const ExactDecimal::Int128 aUnit = kPow10[static_cast<std::size_t>(a.m_scale)];
    const ExactDecimal::Int128 bUnit = kPow10[static_cast<std::size_t>(b.m_scale)];
    const ExactDecimal::Int128 aWhole = a.m_coefficient / aUnit;
    const ExactDecimal::Int128 bWhole = b.m_coefficient / bUnit;
    if (aWhole != bWhole) return aWhole < bWhole ? std::strong_ordering::less : std::strong_ordering::greater;
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    // The remainder keeps the coefficient's sign, so -0.5 and 0.25, both with integer part 0,
    // compare as -50 and 25. The products stay below 10^28 in magnitude.
    const ExactDecimal::Int128 aFraction =
        (a.m_coefficient % aUnit) * kPow10[static_cast<std::size_t>(scale - a.m_scale)];
    const ExactDecimal::Int128 bFraction =
        (b.m_coefficient % bUnit) * kPow10[static_cast<std::size_t>(scale - b.m_scale)];
    if (aFraction == bFraction) return std::strong_ordering::equal;
    return aFraction < bFraction ? std::strong_ordering::less : std::strong_ordering::greater;
}

bool operator==(const ExactDecimal& a, const ExactDecimal& b) { return (a <=> b) == 0; }

std::string ExactDecimal::ToString() const {
    std::string digits = DigitsOf(Abs(m_coefficient));
    // Pads until a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
    if (static_cast<int>(digits.size()) <= m_scale) {
        digits.insert(0, static_cast<std::size_t>(m_scale + 1) - digits.size(), '0');
    }
    if (m_scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(m_scale), 1, '.');
    if (m_coefficient < 0) digits.insert(digits.begin(), '-');
    return digits;
}

} // namespace Lumo::SwissEphemeris
