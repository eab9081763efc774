// The boundary behaviours of the angle arithmetic, the display settling and the root refinement,
// gathered in one table. Each case renders its result as text so that one table can hold
// numbers, flags, signs, sign positions and errors alike.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Common/Exceptions.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/ExactDecimal.h"
#include "SwissEphemeris/Format.h"
#include "SwissEphemeris/ZodiacMath.h"

namespace Lumo::SwissEphemeris {
namespace {

// One row of the table: a label for failure messages, a deferred computation and the exact text it
// must give. Because the comparison is on text, the form of a number matters as much as its value.
struct ZodiacEdgeCase {
    const char* name;
    // Runs only when the test loop calls it, so an exception from a case is raised where the loop
    // can catch it and not during static initialisation.
    std::function<std::string()> actual;
    std::string expected;
};

// "{}" writes a negative zero as "-0", so the table also catches a stray sign.
std::string Num(double value) { return fmt::format("{}", value); }
std::string Flag(bool value) { return value ? "true" : "false"; }
// Prints the enum's own number, which starts at 1 for Aries and ends at 12 for Pisces. The
// SignIndex shown by Parts starts at 0 instead, so Taurus is "sign 2" here but "#1" there.
std::string Sign(ZodiacSign sign) { return fmt::format("sign {}", static_cast<int>(sign)); }
std::string Motion(MotionState state) {
    switch (state) {
    case MotionState::Direct: return "Direct";
    case MotionState::Retrograde: return "Retrograde";
    case MotionState::Stationary: return "Stationary";
    }
    // Reached only by a value outside the three enumerators; no row expects "?", so such a value
    // fails its case.
    return "?";
}
// Shows the abbreviation and the index together, so a row fails if the two disagree about the
// sign.
std::string Parts(const Format::SignPosition& p) {
    return fmt::format("{} #{} {}d {}m {}s", p.Abbreviation, p.SignIndex, p.Degrees, p.Minutes, p.Seconds);
}
std::string Parts(const Format::AngleParts& p) { return fmt::format("{}d {}m {}s", p.Degrees, p.Minutes, p.Seconds); }
// Joins the success flag and the settled value in one text, so a row checks both. The digits come
// from the decimal's own text form, which keeps trailing zeros: 359.99999999 at 5 decimals reads
// "ok 360.00000".
std::string Settled(double x, int decimals) {
    // Starts at 7 so that "failed 0" proves TrySettle wrote the zero itself. Starting from 0 would
    // hide a failure that left the output untouched.
    ExactDecimal value = ExactDecimal::FromCoefficient(7, 0);
    const bool ok = Format::TrySettle(x, decimals, value);
    return fmt::format("{} {}", ok ? "ok" : "failed", value.ToString());
}
// Runs the action and describes the expected exception as text. An exception of an unrelated type
// is not caught here; it travels on to the test loop, which turns it into a mismatch.
template <class Exception, class Action>
std::string Throws(Action action) {
    try {
        action();
    } catch (const Exception& e) {
        // Decided at compile time, so the ParamName call is not compiled for types outside the
        // ArgumentException family, such as the KeyNotFoundException and OverflowException rows.
        if constexpr (std::is_base_of_v<ArgumentException, Exception>) {
            return std::string("throws ") + e.TypeName() + " (" + e.ParamName() + ")";
        } else {
            return std::string("throws ") + e.TypeName();
        }
    }
    // No row expects this text, so an action that should throw but does not fails its case.
    return "returned";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const ZodiacEdgeCase kEdgeCases[] = {
    // Normalisation.
    {"Norm360 of a tiny negative is 0, not 360", [] { return Num(ZodiacMath::Norm360(-1e-20)); }, "0"},
    {"Norm360 of 720", [] { return Num(ZodiacMath::Norm360(720)); }, "0"},
    {"Norm360 of -30", [] { return Num(ZodiacMath::Norm360(-30)); }, "330"},
    {"Norm360 of -0 is +0", [] { return Num(ZodiacMath::Norm360(-0.0)); }, "0"},
    {"Norm360 of -720 is +0", [] { return Num(ZodiacMath::Norm360(-720)); }, "0"},
    // Separations and travel.
    {"SignedSeparation(0, 180)", [] { return Num(ZodiacMath::SignedSeparation(0, 180)); }, "180"},
    {"SignedSeparation(180, 0)", [] { return Num(ZodiacMath::SignedSeparation(180, 0)); }, "180"},
    {"Travel(350, 10)", [] { return Num(ZodiacMath::Travel(350, 10)); }, "20"},
    {"Travel(10, 350)", [] { return Num(ZodiacMath::Travel(10, 350)); }, "-20"},
    {"AbsDegreeDifference(350, 10)", [] { return Num(ZodiacMath::AbsDegreeDifference(350, 10)); }, "20"},
    // Crossings: a start on the target counts, an end on it does not.
    {"CrossingOccurred starting on the target", [] { return Flag(ZodiacMath::CrossingOccurred(10, 20, 10)); }, "true"},
    {"CrossingOccurred ending on the target", [] { return Flag(ZodiacMath::CrossingOccurred(0, 10, 10)); }, "false"},
    {"CrossingOccurred moving backward over the target", [] { return Flag(ZodiacMath::CrossingOccurred(20, 10, 15)); }, "true"},
    {"CrossingOccurred without motion", [] { return Flag(ZodiacMath::CrossingOccurred(10, 10, 10)); }, "false"},
    // Aspects.
    {"IsAspecting inside the orb", [] { return Flag(ZodiacMath::IsAspecting(5, 0, 0, 10)); }, "true"},
    {"IsAspecting through the window wrapped past 0", [] { return Flag(ZodiacMath::IsAspecting(355, 0, 0, 10)); }, "true"},
    {"IsAspecting outside the wrapped window", [] { return Flag(ZodiacMath::IsAspecting(340, 0, 0, 10)); }, "false"},
    // Signs.
    {"GetSign(360) throws", [] { return Throws<ArgumentOutOfRangeException>([] { ZodiacMath::GetSign(360); }); },
     "throws ArgumentOutOfRangeException (bodyLongitude)"},
    {"GetSign(NaN) throws", [] { return Throws<ArgumentOutOfRangeException>([] { ZodiacMath::GetSign(kNaN); }); },
     "throws ArgumentOutOfRangeException (bodyLongitude)"},
    {"GetSign(-0.001) throws", [] { return Throws<ArgumentOutOfRangeException>([] { ZodiacMath::GetSign(-0.001); }); },
     "throws ArgumentOutOfRangeException (bodyLongitude)"},
    {"GetSign(359.9999) is Pisces", [] { return Sign(ZodiacMath::GetSign(359.9999)); }, "sign 12"},
    {"GetSign(0) is Aries", [] { return Sign(ZodiacMath::GetSign(0)); }, "sign 1"},
    {"GetSign of the largest double below 30 is Aries", [] { return Sign(ZodiacMath::GetSign(std::nextafter(30.0, 0.0))); }, "sign 1"},
    {"GetSign(30) is Taurus", [] { return Sign(ZodiacMath::GetSign(30)); }, "sign 2"},
    // Settling: 15 significant digits, then half-to-even.
    {"TrySettle(359.99999999, 5) reaches 360", [] { return Settled(359.99999999, 5); }, "ok 360.00000"},
    {"TrySettle(2.675, 2) rounds the decimal, not the binary value", [] { return Settled(2.675, 2); }, "ok 2.68"},
    {"TrySettle(0.125, 2) ties to even", [] { return Settled(0.125, 2); }, "ok 0.12"},
    {"TrySettle(0.375, 2) ties to even", [] { return Settled(0.375, 2); }, "ok 0.38"},
    {"TrySettle keeps fewer decimals as they are", [] { return Settled(0.1 + 0.2, 5); }, "ok 0.3"},
    {"TrySettle(NaN) fails with zero", [] { return Settled(kNaN, 5); }, "failed 0"},
    {"TrySettle(-inf) fails with zero", [] { return Settled(-kInf, 5); }, "failed 0"},
    {"TrySettle(1e9) fails", [] { return Settled(1e9, 5); }, "failed 0"},
    {"TrySettle(-1e9) fails", [] { return Settled(-1e9, 5); }, "failed 0"},
    {"TrySettle just below 1e9", [] { return Settled(999999999.5, 0); }, "ok 1000000000"},
    {"TrySettle with negative decimals throws",
     [] { return Throws<ArgumentOutOfRangeException>([] { Settled(1.0, -1); }); },
     "throws ArgumentOutOfRangeException (decimals)"},
    {"TrySettle with 29 decimals throws",
     [] { return Throws<ArgumentOutOfRangeException>([] { Settled(1.0, 29); }); },
     "throws ArgumentOutOfRangeException (decimals)"},
    // Longitudes: wrapped below 360, cut to five decimals.
    {"Longitude(359.999999999, 5) wraps to 0", [] { return Num(Format::Longitude(359.999999999, 5)); }, "0"},
    {"Longitude cuts to five decimals", [] { return Num(Format::Longitude(123.4567891, 7)); }, "123.45678"},
    {"Longitude leaves an unsettleable value", [] { return Num(Format::Longitude(2e9, 5)); }, "2000000000"},
    {"TruncateToThree cuts toward zero", [] { return Num(Format::TruncateToThree(-1.23456, 7)); }, "-1.234"},
    {"TruncateToThree of a tiny negative is +0", [] { return Num(Format::TruncateToThree(-0.0004, 4)); }, "0"},
    // Text.
    {"TruncateToThreeDecimals(1.23456, 7)", [] { return Format::TruncateToThreeDecimals(1.23456, 7); }, "1.234"},
    {"TruncateToThreeDecimals pads the decimals", [] { return Format::TruncateToThreeDecimals(12, 7); }, "12.000"},
    {"TruncateToThreeDecimals of a small negative", [] { return Format::TruncateToThreeDecimals(-0.0123, 7); }, "-0.012"},
    {"TruncateToThreeDecimals of a tiny negative", [] { return Format::TruncateToThreeDecimals(-0.0004, 7); }, "0.000"},
    {"TruncateToThreeDecimals of NaN", [] { return Format::TruncateToThreeDecimals(kNaN, 7); }, "NaN"},
    {"TruncateToThreeDecimals of infinity", [] { return Format::TruncateToThreeDecimals(-kInf, 7); }, "-Infinity"},
    {"TruncateToThreeDecimals of an unsettleable value", [] { return Format::TruncateToThreeDecimals(1234567890.123456, 7); },
     "1234567890.123"},
    {"CycleAnglePositionNoDirection", [] { return Format::CycleAnglePositionNoDirection(123.4567891, 7); }, "123.456\u00B0"},
    {"CycleAnglePositionNoDirection never shows 360", [] { return Format::CycleAnglePositionNoDirection(359.9999999, 5); },
     "0.000\u00B0"},
    {"CycleAnglePositionNoDirection just below 360", [] { return Format::CycleAnglePositionNoDirection(359.9999999, 7); },
     "359.999\u00B0"},
    // Sign positions.
    {"SignPositionParts(359.99999999, 5) is Aries 0", [] { return Parts(Format::SignPositionParts(359.99999999, 5)); },
     "Ari #0 0d 0m 0s"},
    {"SignPositionParts settling onto a sign boundary shows the next sign",
     [] { return Parts(Format::SignPositionParts(29.99999999, 5)); }, "Tau #1 0d 0m 0s"},
    {"SignPositionParts just below a sign boundary cuts to 29 59 59",
     [] { return Parts(Format::SignPositionParts(29.9999996, 7)); }, "Ari #0 29d 59m 59s"},
    {"SignPositionParts just below 360 cuts to 29 59 59",
     [] { return Parts(Format::SignPositionParts(359.9999996, 7)); }, "Pis #11 29d 59m 59s"},
    {"SignPositionParts of a mid-sign longitude", [] { return Parts(Format::SignPositionParts(123.5, 5)); },
     "Leo #4 3d 30m 0s"},
    {"SignPositionParts of an unsettleable value is Aries 0", [] { return Parts(Format::SignPositionParts(kNaN, 5)); },
     "Ari #0 0d 0m 0s"},
    {"SignPositionParts at 720 has no sign",
     [] { return Throws<KeyNotFoundException>([] { Format::SignPositionParts(720, 5); }); }, "throws KeyNotFoundException"},
    {"SignPositionParts below -30 has no sign",
     [] { return Throws<KeyNotFoundException>([] { Format::SignPositionParts(-45, 5); }); }, "throws KeyNotFoundException"},
    // Degrees, minutes and seconds.
    {"DegreesMinutesSeconds keeps the sign in every part", [] { return Parts(Format::DegreesMinutesSeconds(-1.5, 5)); },
     "-1d -30m 0s"},
    {"DegreesMinutesSeconds floors the seconds", [] { return Parts(Format::DegreesMinutesSeconds(10.99999, 5)); },
     "10d 59m 59s"},
    {"DegreesMinutesSeconds of an unsettleable value", [] { return Parts(Format::DegreesMinutesSeconds(kInf, 5)); },
     "0d 0m 0s"},
    {"DegreesMinutesSeconds at the 32-bit limit", [] { return Parts(Format::DegreesMinutesSeconds(596523, 0)); },
     "596523d 0m 0s"},
    {"DegreesMinutesSeconds beyond the 32-bit limit",
     [] { return Throws<OverflowException>([] { Format::DegreesMinutesSeconds(596524, 0); }); }, "throws OverflowException"},
    // Motion.
    {"ClassifyMotion(5e-5)", [] { return Motion(Format::ClassifyMotion(5e-5)); }, "Stationary"},
    {"ClassifyMotion(5.0001e-5)", [] { return Motion(Format::ClassifyMotion(5.0001e-5)); }, "Direct"},
    {"ClassifyMotion(-5e-5)", [] { return Motion(Format::ClassifyMotion(-5e-5)); }, "Stationary"},
    {"ClassifyMotion(-5.0001e-5)", [] { return Motion(Format::ClassifyMotion(-5.0001e-5)); }, "Retrograde"},
    // Thresholds.
    {"ComputeSignedErrorForThreshold wraps angles once",
     [] { return Num(EventTimeMath::ComputeSignedErrorForThreshold(359, 1, true)); }, "-2"},
    {"ComputeSignedErrorForThreshold leaves other values",
     [] { return Num(EventTimeMath::ComputeSignedErrorForThreshold(359, 1, false)); }, "358"},
    // Root refinement.
    {"RefineZeroCrossing returns a near-zero start at once",
     [] {
         // Captured by reference below, so the count stays right even if the callable is copied on
         // its way into the search.
         int calls = 0;
         // The last four arguments are the two end times and the function values already known
         // there. The start value 0.5e-9 counts as zero, so the answer is 10 at once. Both end
         // values are positive, so the result does not rest on a change of sign. The constant 1.0
         // from the callable would matter only if it were called.
         const double t = EventTimeMath::RefineZeroCrossing(
             0, [&calls](int, double) { ++calls; return 1.0; }, 10.0, 11.0, 0.5e-9, 2.0);
         // The count is part of the expected text, so returning the right time after needless
         // evaluations also fails.
         return fmt::format("{} after {} evaluations", t, calls);
     },
     "10 after 0 evaluations"},
    {"RefineZeroCrossing returns a near-zero end at once",
     [] {
         int calls = 0;
         // The mirror case: the start value -3.0 is far from zero and the end value -0.5e-9 is
         // close enough, so the end time 11 is returned. Both values are negative, so again there
         // is no change of sign to search for.
         const double t = EventTimeMath::RefineZeroCrossing(
             0, [&calls](int, double) { ++calls; return 1.0; }, 10.0, 11.0, -3.0, -0.5e-9);
         return fmt::format("{} after {} evaluations", t, calls);
     },
     "11 after 0 evaluations"},
};

// All rows share this single test, so they appear as one result and the label in the message is
// what tells them apart.
TEST(ZodiacMathEdgeCases, EachCaseGivesItsExpectedResult) {
    for (const ZodiacEdgeCase& edge : kEdgeCases) {
        std::string actual;
        // Wraps each case separately, so one that throws does not keep the later rows from
        // running.
        try {
            actual = edge.actual();
        } catch (const std::exception& e) {
            // No expected text starts with this prefix, so an exception that escapes a case fails
            // the comparison below and its message shows up as the actual value.
            actual = std::string("unexpected exception: ") + e.what();
        }
        // EXPECT_EQ lets the loop go on after a mismatch, so one run lists every failing row.
        EXPECT_EQ(actual, edge.expected) << "case: " << edge.name;
    }
}

} // namespace
} // namespace Lumo::SwissEphemeris
