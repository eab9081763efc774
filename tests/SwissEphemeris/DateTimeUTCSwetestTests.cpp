// Julian days of civil UTC moments, checked against swetest, the Swiss Ephemeris' own command-line
// program (Debian package "swetest"), run here with explicit arguments:
//   swetest -b<d>.<m>.<y>greg -utc<h>:<m>:<s> -p0
// Its header line "UT: <julian day>" is the moment in UT1 with nine decimals.
#include "DateTimeUTCPrinting.h"

#include "SwissEphemeris/DateTimeUTC.h"

#include <QProcess>
#include <QRegularExpression>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using Lumo::SwissEphemeris::DateTimeUTC;

namespace {

// When the program is not at this path, the tests that need it fail with the error text; they are
// not skipped.
constexpr const char* SwetestPath = "/usr/bin/swetest";
// swetest prints nine decimals (±5e-10 day); a double near JD 3e6 resolves 5e-10 day.
constexpr double JulianDayTolerance = 1e-9;

struct SwetestResult {
    std::string Command;
    // Stays empty when the program did not finish or its output had no matching line, so callers
    // must check it before reading.
    std::optional<double> JulianDayUt;
    // The program's standard output, or the reason it did not run; the tests print it when no
    // Julian day was found.
    std::string Output;
};

// Runs the program once and waits for it. Failures are reported through the result and not thrown.
// The arguments go to the process as a list, without a shell, and the date is written day first:
// 29 February 2024 becomes "-b29.2.2024greg".
SwetestResult RunSwetest(int year, int month, int day, int hour, int minute, double seconds) {
    const QStringList args{QString::fromStdString(fmt::format("-b{}.{}.{}greg", day, month, year)),
                           QString::fromStdString(fmt::format("-utc{}:{}:{}", hour, minute, seconds)),
                           QStringLiteral("-p0")};
    SwetestResult result;
    result.Command = QStringLiteral("swetest %1").arg(args.join(' ')).toStdString();
    QProcess process;
    process.start(QString::fromLatin1(SwetestPath), args);
    // False both when the program could not start and when it took longer than 20 seconds;
    // errorString tells which.
    if (!process.waitForFinished(20000)) {
        result.Output = "swetest did not run: " + process.errorString().toStdString();
        return result;
    }
    result.Output = QString::fromLocal8Bit(process.readAllStandardOutput()).toStdString();
    // The multiline option lets ^ match at the start of each output line, since the UT line need
    // not be the first. Being static, the pattern is built on the first call and reused.
    static const QRegularExpression utLine(QStringLiteral(R"(^UT:\s+(-?[0-9]+\.[0-9]+))"),
                                           QRegularExpression::MultilineOption);
    const auto match = utLine.match(QString::fromStdString(result.Output));
    if (match.hasMatch()) result.JulianDayUt = match.captured(1).toDouble();
    return result;
}

struct SwetestMoment {
    const char* Name;
    int Year, Month, Day, Hour, Minute;
    double Seconds;
};

class DateTimeUTCAgainstSwetest : public ::testing::TestWithParam<SwetestMoment> {};

// The same civil fields go to the class and to the program, so a difference comes from the
// conversion to a Julian day.
TEST_P(DateTimeUTCAgainstSwetest, JulianDayMatches) {
    const SwetestMoment& m = GetParam();
    const DateTimeUTC moment(m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Seconds);
    const SwetestResult reference = RunSwetest(m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Seconds);
    // Must be a fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(reference.JulianDayUt.has_value()) << reference.Command << "\n" << reference.Output;
    EXPECT_NEAR(moment.JulianDayNbr(), *reference.JulianDayUt, JulianDayTolerance)
        << moment.ToString() << " vs " << reference.Command;
}

// Goes from civil fields to a Julian day and back. The Julian day must survive exactly, while the
// fields may move slightly because a double cannot hold the moment to full precision.
TEST_P(DateTimeUTCAgainstSwetest, JulianDayConstructorGivesBackTheCivilTime) {
    const SwetestMoment& m = GetParam();
    const DateTimeUTC moment(m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Seconds);
    const DateTimeUTC back(moment.JulianDayNbr());
    EXPECT_EQ(back.JulianDayNbr(), moment.JulianDayNbr());
    // The civil fields agree to well under a millisecond (the Julian day carries ~40 µs).
    const auto secondsOfDay = [](const DateTimeUTC& t) {
        // Turns the fields into one count of seconds, so a tiny shift across midnight stays tiny
        // instead of changing day, hour and minute at once. A leap second fits too: 23:59:60.5 on
        // day N gives N * 86400 + 86400.5, the same as 00:00:00.5 on day N + 1.
        return static_cast<double>(DateTimeUTC::DaysFromCivil(t.Year(), t.Month(), t.Day())) * 86400.0 +
               t.Hour() * 3600.0 + t.Minute() * 60.0 + t.Seconds();
    };
    EXPECT_NEAR(secondsOfDay(back), secondsOfDay(moment), 1e-3) << back.ToString() << " vs " << moment.ToString();
}

// The moments sit where calendar rules tend to go wrong. 1600 has a 29 February because it divides
// by 400, while 2100 has none. The two dates in October 1582 are eleven days apart here, as the
// Gregorian calendar is used throughout. The first and last rows are the ends of the supported
// span.
INSTANTIATE_TEST_SUITE_P(Moments, DateTimeUTCAgainstSwetest,
                         ::testing::Values(SwetestMoment{"FirstSupportedMoment", 1, 1, 1, 0, 0, 0.0},
                                           SwetestMoment{"YearOneMidsummer", 1, 6, 15, 12, 30, 45.25},
                                           SwetestMoment{"Year500", 500, 2, 28, 23, 59, 59.999},
                                           SwetestMoment{"Year1000", 1000, 12, 31, 6, 0, 0.0},
                                           SwetestMoment{"ProlepticGregorianBeforeReform", 1582, 10, 4, 12, 0, 0.0},
                                           SwetestMoment{"FirstGregorianDay", 1582, 10, 15, 0, 0, 0.0},
                                           SwetestMoment{"CenturyLeapDay1600", 1600, 2, 29, 18, 45, 30.5},
                                           SwetestMoment{"Year1899", 1899, 12, 31, 12, 0, 0.0},
                                           SwetestMoment{"UnixEpoch", 1970, 1, 1, 0, 0, 0.0},
                                           SwetestMoment{"StartOfLeapSeconds", 1972, 1, 1, 0, 0, 0.0},
                                           SwetestMoment{"MillenniumEve", 1999, 12, 31, 23, 59, 59.5},
                                           SwetestMoment{"J2000", 2000, 1, 1, 12, 0, 0.0},
                                           SwetestMoment{"InsideLeapSecond", 2015, 6, 30, 23, 59, 60.5},
                                           SwetestMoment{"LeapDay2024", 2024, 2, 29, 7, 15, 0.125},
                                           SwetestMoment{"NoLeapDay2100", 2100, 3, 1, 0, 0, 0.0},
                                           SwetestMoment{"Year3000", 3000, 7, 4, 4, 4, 4.004},
                                           SwetestMoment{"LastMillisecondBeforeMax", 3499, 12, 31, 23, 59, 59.999},
                                           SwetestMoment{"LastSupportedMoment", 3500, 1, 1, 0, 0, 0.0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DateTimeUTCAgainstSwetestArithmetic, MinuteBeforeYearOneHasTheLibrarysJulianDay) {
    // Subtracting one minute crosses the day, month and year at once and lands in year 0, before
    // the earliest supported moment; the arithmetic itself does not clamp or refuse it.
    const DateTimeUTC result = DateTimeUTC(1, 1, 1, 0, 0, 0.0).AddTime(-1, 0.0);
    // Checked first and fatally, because the reference below is asked for these same fields
    // written out by hand. With other fields the two Julian days would not describe one moment.
    ASSERT_EQ(result.ToString(), "0000-12-31T23:59:00.000");
    const SwetestResult reference = RunSwetest(0, 12, 31, 23, 59, 0.0);
    ASSERT_TRUE(reference.JulianDayUt.has_value()) << reference.Command << "\n" << reference.Output;
    EXPECT_NEAR(result.JulianDayNbr(), *reference.JulianDayUt, JulianDayTolerance) << reference.Command;
}

} // namespace
