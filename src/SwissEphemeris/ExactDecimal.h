#pragma once
// An exact decimal number: an integer coefficient and a power-of-ten scale.
//
// Displayed angles are settled in decimal rather than in binary floating point, so that a
// longitude such as 29.99999999 rounds the way a reader expects and a shown position never
// reaches 30 degrees of a sign. The type behaves like a 96-bit-coefficient decimal with a scale
// of 0 to 28: the conversion from double keeps 15 significant digits, rounding is half-to-even,
// and arithmetic is exact. Text is always written with '.' as the decimal point, whatever the
// process locale.
#include <compare>
#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

class ExactDecimal {
public:
    static constexpr int MaxScale = 28;

    // Zero with scale 0.
    constexpr ExactDecimal() = default;

    // coefficient × 10^-scale. Throws ArgumentOutOfRangeException ("scale") outside 0..28.
    static ExactDecimal FromCoefficient(std::int64_t coefficient, int scale);

    // The double reduced to 15 significant digits: the value is scaled by a power of ten into
    // [1e14, 1e15) in double arithmetic and rounded to an integer with ties to even, then
    // trailing zeros are dropped from the scale. Magnitudes below about 1e-28 give zero.
    // Throws OverflowException for NaN, infinities and magnitudes of 2^96 or more.
    static ExactDecimal FromDouble(double value);

    // Rounded to the given number of decimals with ties to even. A value with no more decimals
    // than asked is returned unchanged; otherwise the result has exactly `decimals` decimals.
    // Throws ArgumentOutOfRangeException ("decimals") outside 0..28.
    ExactDecimal RoundHalfToEven(int decimals) const;

    // The integer part (toward zero) and the floor. Throw OverflowException when the result
    // does not fit the integer type.
    std::int64_t TruncateToInt64() const;
    std::int64_t FloorToInt64() const;
    std::int32_t FloorToInt32() const;

    // The integer part of this value divided by `divisor` (toward zero), computed exactly.
    // Throws ArgumentOutOfRangeException ("divisor") for zero.
    std::int64_t TruncatedQuotient(std::int64_t divisor) const;

    int Scale() const noexcept { return m_scale; }
    bool IsZero() const noexcept { return m_coefficient == 0; }
    bool IsNegative() const noexcept { return m_coefficient < 0; }

    // Exact sums and products; OverflowException when the coefficient would leave 96 bits.
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator*(const ExactDecimal& a, std::int64_t factor);

    // Numeric comparison: 1.5 equals 1.50.
    friend std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b);
    friend bool operator==(const ExactDecimal& a, const ExactDecimal& b);

    // Plain decimal notation with exactly Scale() decimals and '.' as the point ("360.00000",
    // "-0.5", "12"); zero is written without a sign.
    std::string ToString() const;

private:
    __extension__ typedef __int128 Int128;

    ExactDecimal(Int128 coefficient, int scale) : m_coefficient(coefficient), m_scale(scale) {}
    static ExactDecimal Checked(Int128 coefficient, int scale);

    Int128 m_coefficient = 0;
    int m_scale = 0;
};

} // namespace Lumo::SwissEphemeris
