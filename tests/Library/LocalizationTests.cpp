// Date patterns and the date input mask chosen from a culture's short date pattern.
#include "Library/Localization.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <string>

namespace {

using Lumo::Library::Localization;

// The fields are filled by position: numeric date, the same with time, date with a short month
// name, the same with time, and the input mask. The mask has one 0 for each digit of the numeric
// date and the same separators.
const Localization::Patterns YearFirst{"yyyy/MM/dd", "yyyy/MM/dd HH:mm:ss", "yyyy MMM dd", "yyyy MMM dd HH:mm:ss",
                                       "0000/00/00"};
const Localization::Patterns DayFirst{"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd MMM yyyy", "dd MMM yyyy HH:mm:ss",
                                      "00/00/0000"};
// Its mask equals that of DayFirst, since both orders have two, two and four digits; only the
// other patterns tell them apart.
const Localization::Patterns MonthFirst{"MM/dd/yyyy", "MM/dd/yyyy HH:mm:ss", "MMM dd, yyyy", "MMM dd, yyyy HH:mm:ss",
                                        "00/00/0000"};

struct PatternCase {
    const char* Name;
    const char* ShortDatePattern;
    // Points at one of the constants above, which live as long as the program.
    const Localization::Patterns* Expected;
};

class LocalizationPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(LocalizationPatterns, FollowTheFirstLetterOfTheShortDatePattern) {
    EXPECT_EQ(Localization::ForShortDatePattern(GetParam().ShortDatePattern), *GetParam().Expected);
}

// Only the first character counts, in either case: y or d selects its order, and anything else
// gives month first, including empty text, an opening quote or the lead byte of a non-ASCII
// letter. The culture's own separators are not kept, so dd.MM.yyyy yields dd/MM/yyyy.
INSTANTIATE_TEST_SUITE_P(Cultures, LocalizationPatterns,
                         ::testing::Values(PatternCase{"DayDotMonthDotYear", "dd.MM.yyyy", &DayFirst},
                                           PatternCase{"IsoYearFirst", "yyyy-MM-dd", &YearFirst},
                                           PatternCase{"UsMonthFirst", "M/d/yyyy", &MonthFirst},
                                           PatternCase{"Empty", "", &MonthFirst},
                                           PatternCase{"UpperCaseYear", "YYYY.MM.DD", &YearFirst},
                                           PatternCase{"UpperCaseDay", "D/M/Y", &DayFirst},
                                           PatternCase{"SingleDayLetter", "d/M/yy", &DayFirst},
                                           PatternCase{"QuotedLiteralFirst", "'Den' d.M.yyyy", &MonthFirst},
                                           PatternCase{"NonAsciiFirst", "\xC3\xBD/M/d", &MonthFirst}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LocalizationTest, CurrentPatternsComeFromTheSystemLocaleAndStayFixed) {
    const auto expected =
        Localization::ForShortDatePattern(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
    EXPECT_EQ(Localization::Current(), expected);
    const std::string before = Localization::DatePattern();
    // setDefault changes what a default-constructed QLocale means, not QLocale::system().
    QLocale::setDefault(QLocale(QLocale::Hungarian)); // year-first culture; must change nothing
    EXPECT_EQ(Localization::DatePattern(), before);
    EXPECT_EQ(Localization::DateInputMask(), expected.DateInputMask);
    EXPECT_EQ(Localization::MediumDateTimePattern(), expected.MediumDateTimePattern);
    // The default locale is shared by the whole process, so later tests must not inherit the
    // Hungarian one.
    QLocale::setDefault(QLocale::c());
}

} // namespace
