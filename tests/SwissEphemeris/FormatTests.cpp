#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include <QLocale>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "SwissEphemeris/Format.h"

namespace Lumo::SwissEphemeris {
namespace {

// Every text-producing operation on a set of inputs, one line each.
std::vector<std::string> RenderSample() {
    std::vector<std::string> lines;
    for (double x : {1.23456, -0.0123, 0.0, 12.0, 123.4567891, 359.9999999, 359.99999999, 1234567890.123456, 1e20}) {
        for (int decimals : {0, 3, 5, 7}) {
            lines.push_back(Format::TruncateToThreeDecimals(x, decimals));
            lines.push_back(Format::CycleAnglePositionNoDirection(std::fmod(std::fabs(x), 360.0), decimals));
            ExactDecimal settled;
            Format::TrySettle(x, decimals, settled);
            lines.push_back(settled.ToString());
        }
    }
    return lines;
}

// Switches the C library, the C++ global locale and Qt's default locale to German (decimal
// comma) for the life of the object, and back afterwards.
class GermanLocale {
public:
    GermanLocale() : m_savedCpp(std::locale()), m_savedQt(QLocale()) {
        m_savedC = std::setlocale(LC_ALL, nullptr);
        m_cLocaleAvailable = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (m_cLocaleAvailable) {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } else {
            // Without the system locale, at least the C++ number facets use a comma.
            std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale() {
        QLocale::setDefault(m_savedQt);
        std::locale::global(m_savedCpp);
        std::setlocale(LC_ALL, m_savedC.c_str());
    }
    bool CLocaleAvailable() const { return m_cLocaleAvailable; }

private:
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::string m_savedC;
    std::locale m_savedCpp;
    QLocale m_savedQt;
    bool m_cLocaleAvailable = false;
};

TEST(Format, TextIsTheSameUnderAGermanLocale) {
    const std::vector<std::string> invariant = RenderSample();
    std::vector<std::string> german;
    {
        GermanLocale locale;
        if (locale.CLocaleAvailable()) {
            ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the German C locale should use a decimal comma";
        } else {
            std::cout << "[ note ] de_DE.UTF-8 is not installed; only the C++ and Qt locales are German\n";
        }
        ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
        german = RenderSample();
        EXPECT_EQ(Format::TruncateToThreeDecimals(1.23456, 7), "1.234");
        EXPECT_EQ(Format::CycleAnglePositionNoDirection(123.4567891, 7), "123.456\u00B0");
        EXPECT_EQ(Format::TruncateToThreeDecimals(1234567890.123456, 7), "1234567890.123");
    }
    EXPECT_EQ(german, invariant);
    for (const std::string& line : invariant) EXPECT_EQ(line.find(','), std::string::npos) << line;
}

// Just below each sign boundary, at every display precision, a position shows either the last
// second of the sign or 0 degrees of the next one, never 30 degrees. The shown parts agree with
// a second computation: the whole seconds of the settled value counted from the sign's start.
TEST(Format, NoPositionJustBelowASignBoundaryShowsThirtyDegrees) {
    const double offsets[] = {1e-13, 1e-11, 1e-9, 4e-8, 1e-7, 2.7e-4, 1.4e-4, 1e-3, 0.01};
    for (int sign = 1; sign <= 12; ++sign) {
        const double boundary = 30.0 * sign;
        for (double offset : offsets) {
            for (int decimals = 0; decimals <= 10; ++decimals) {
                const double x = boundary - offset;
                SCOPED_TRACE(fmt::format("x = {:.15f}, decimals = {}", x, decimals));
                const Format::SignPosition parts = Format::SignPositionParts(x, decimals);
                ASSERT_GE(parts.Degrees, 0);
                ASSERT_LT(parts.Degrees, 30);
                ASSERT_LT(parts.Minutes, 60);
                ASSERT_LT(parts.Seconds, 60);
                const bool nextSign = parts.SignIndex == sign % 12;
                ASSERT_TRUE(nextSign || parts.SignIndex == sign - 1);
                ASSERT_EQ(parts.Abbreviation, Format::SignAbbreviations[static_cast<std::size_t>(parts.SignIndex)]);

                // Second computation: round to `decimals` in long double (ties cannot occur for
                // these inputs), then take whole seconds.
                const long double scale = std::pow(10.0L, decimals);
                const long double settled = std::nearbyint(static_cast<long double>(x) * scale) / scale;
                const long double wrapped = settled >= 360.0L ? settled - 360.0L : settled;
                const long double fromStart = wrapped - 30.0L * parts.SignIndex;
                const auto seconds = static_cast<long long>(std::floor(fromStart * 3600.0L + 1e-9L));
                EXPECT_EQ(parts.Degrees * 3600 + parts.Minutes * 60 + parts.Seconds, seconds);

                const std::string text = Format::CycleAnglePositionNoDirection(x, decimals);
                EXPECT_NE(text.rfind("360.", 0), 0u) << text;
            }
        }
    }
}

TEST(Format, LongitudeNeverReaches360) {
    for (int decimals = 0; decimals <= 12; ++decimals) {
        for (double x : {359.9999999999, 359.99999999, 359.999999, 359.9999, 359.5, std::nextafter(360.0, 0.0)}) {
            const double longitude = Format::Longitude(x, decimals);
            EXPECT_GE(longitude, 0.0) << x << " " << decimals;
            EXPECT_LT(longitude, 360.0) << x << " " << decimals;
        }
    }
}

TEST(Format, DegreesMinutesSecondsAgreeWithSignPositionsInsideTheCircle) {
    for (double x = 0.0; x < 360.0; x += 7.123456789) {
        for (int decimals : {0, 2, 5, 7}) {
            const Format::SignPosition sign = Format::SignPositionParts(x, decimals);
            const Format::AngleParts angle = Format::DegreesMinutesSeconds(x, decimals);
            const int signSeconds = (sign.SignIndex * 30 + sign.Degrees) * 3600 + sign.Minutes * 60 + sign.Seconds;
            const int angleSeconds = angle.Degrees * 3600 + angle.Minutes * 60 + angle.Seconds;
            EXPECT_EQ(signSeconds % (360 * 3600), angleSeconds % (360 * 3600)) << x << " " << decimals;
        }
    }
}

} // namespace
} // namespace Lumo::SwissEphemeris
