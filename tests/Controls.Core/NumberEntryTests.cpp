/*
 * Pins down the text rules behind number entry: which characters survive filtering, which keys
 * count as numeric or navigation, how doubles and 32-bit integers become text and return, and
 * which half-typed strings are acceptable. Nearly everything is a call on plain strings and key
 * codes; the grid test alone builds widgets. Larger case sets are tables walked in a loop, with
 * the input usually streamed into the failure message to identify the row. One test changes the
 * process-wide locales and has to put them back for whatever runs after it.
 */
#include "Controls.Core/NumberEntry.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "Controls.Core/ValueConverters/DoubleValueConverter.h"
#include "Controls.Core/ValueConverters/InvariantNumber.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace Lumo::Controls::Core;
using namespace Lumo::Controls::Core::Utilities;
using namespace Lumo::Controls::Core::ValueConverters;

TEST(InputKeyTest, KeepSignedDecimalFiltersPastedText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1,5", "1.5"},       {"1,234.5", "1234.5"}, {"a-1", "-1"},     {"1-2", "12"},   {"", ""},
        {"-1.2.3", "-1.23"},  {"+7", "7"},           {"1,2,3", "123"},  {"1,", "1"},     {",5", ".5"},
        {"  -0.25 ", "-0.25"}, {"12 345", "12345"},  {"--3", "-3"},     {"x", ""},
    };
    // A comma becomes a point only if it can be the one decimal mark: "1,5" gives "1.5", but
    // "1,234.5" already has a point, "1,2,3" has two commas and "1," has no digit behind it, so
    // there the commas go. The sign is judged after junk is dropped, so "a-1" keeps it and "1-2"
    // loses it.
    for (const auto& c : cases) EXPECT_EQ(InputKey::KeepSignedDecimal(c.in).toStdString(), c.out) << c.in;
    EXPECT_EQ(InputKey::KeepDigits("a1-2.3b"), "123");
    EXPECT_EQ(InputKey::KeepDigits(QString()), "");
    // The result is the index of the comma, or -1 when it is not followed by a digit or when a
    // point is present as well.
    EXPECT_EQ(InputKey::FindDecimalComma("1,5"), 1);
    EXPECT_EQ(InputKey::FindDecimalComma("1,a"), -1);
    EXPECT_EQ(InputKey::FindDecimalComma("1,5.0"), -1);
}

TEST(InputKeyTest, KeyClasses) {
    EXPECT_TRUE(InputKey::IsNumericKey(Qt::Key_0));
    EXPECT_FALSE(InputKey::IsNumericKey(Qt::Key_A));
    for (int key : {Qt::Key_Tab, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        EXPECT_TRUE(InputKey::IsNavigationKey(key)) << key;
    }
    EXPECT_FALSE(InputKey::IsNavigationKey(Qt::Key_PageUp));
    EXPECT_FALSE(InputKey::IsNavigationKey(Qt::Key_PageDown));
}

TEST(InputKeyTest, GridRowDeleteKeyOnlyWhereNoCellIsBeingEdited) {
    QTableWidget grid(2, 2);
    // Qt parents cell editors to the viewport. That descent makes Delete belong to the text here,
    // while the free-standing line edit still gives true.
    auto* editor = new QLineEdit(grid.viewport());
    QLineEdit outside;
    const QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    const QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(InputKey::IsGridRowDeleteKey(del, &grid));
    EXPECT_TRUE(InputKey::IsGridRowDeleteKey(backspace, &grid));
    EXPECT_TRUE(InputKey::IsGridRowDeleteKey(del, &outside));
    EXPECT_FALSE(InputKey::IsGridRowDeleteKey(del, editor));
    EXPECT_FALSE(InputKey::IsGridRowDeleteKey(letter, &grid));
    // The property marks the grid itself as being edited, so the key is refused even when the grid
    // is the target.
    grid.setProperty(InputKey::EditedProperty, true);
    EXPECT_FALSE(InputKey::IsGridRowDeleteKey(del, &grid));
}

TEST(InvariantNumberTest, ShortestRoundTripText) {
    // Plain notation holds for 0.0001 and for the 15 digits of 123456789012345; 1e-5 and 1e15
    // switch to an exponent of at least two digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e15, "1E+15"},
        {1e-5, "1E-05"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {0.0001, "0.0001"},
        {0.1, "0.1"},
        {123456789012345.0, "123456789012345"},
        {1.5e-7, "1.5E-07"},
        {-2.5, "-2.5"},
        {360.0, "360"},
        {0.0, "0"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100.0, "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantNumber::ShortestText(c.value).toStdString(), c.text);
        // NaN never equals itself, so its way back cannot be compared; the infinities can.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(InvariantNumber::TryParseDouble(c.text), c.value) << c.text;
        }
    }
}

TEST(InvariantNumberTest, PermissiveParseInTheInvariantCultureEvenUnderACommaLocale) {
    // A German system culture must not make "0.5" read as five or "1,5" as one and a half.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The C runtime and Qt keep separate locales, so both are switched. The old name was copied
    // into a string because this call may overwrite the buffer setlocale returned.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.5", 0.5},     {" 12 ", 12.0},     {"-3", -3.0},     {"3-", -3.0},       {"(4)", -4.0},
        {"1,234.5", 1234.5}, {"1e3", 1000.0}, {"\u00A45", 5.0}, {"-", std::nullopt}, {".", std::nullopt},
        {"", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt}, {"1e999", std::numeric_limits<double>::infinity()},
        {"+.5", 0.5},
    };
    // A trailing minus and parentheses both negate, and the currency sign is skipped. "1e999"
    // overflows to infinity rather than failing, whereas a lone sign or point yields no value.
    for (const auto& c : cases) {
        EXPECT_EQ(InvariantNumber::TryParseDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(DoubleValueConverter::Convert(0.5), "0.5");
    EXPECT_EQ(DoubleValueConverter::ConvertBack(QStringLiteral("0.5")), QVariant(0.5));
    EXPECT_FALSE(DoubleValueConverter::ConvertBack(QStringLiteral("x")).isValid());
    EXPECT_FALSE(DoubleValueConverter::ConvertBack(5).isValid());
    EXPECT_EQ(DoubleValueConverter::Convert(QStringLiteral("5")), "");
    // Both settings are global to the process, so leaving them German would leak into later tests.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(InvariantNumberTest, IntegerConverter) {
    EXPECT_EQ(IntegerValueConverter::Convert(-42), "-42");
    EXPECT_EQ(IntegerValueConverter::Convert(4.2), "");
    EXPECT_EQ(IntegerValueConverter::ConvertBack(QStringLiteral(" +7 ")), QVariant(7));
    EXPECT_FALSE(IntegerValueConverter::ConvertBack(QStringLiteral("  ")).isValid());
    // Too large for 32 bits is a failed conversion here, not a clamp to the largest integer.
    EXPECT_FALSE(IntegerValueConverter::ConvertBack(QStringLiteral("99999999999")).isValid());
    EXPECT_FALSE(IntegerValueConverter::ConvertBack(QStringLiteral("1.5")).isValid());
    EXPECT_EQ(InvariantNumber::TryParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(InvariantNumber::TryParseInt32("2147483648"), std::nullopt);
}

TEST(NumberEntryTest, ValidSignedDecimals) {
    // Unfinished texts must pass, because typing "-.5" goes through "-" and "-." first.
    for (const char* valid : {"", "-", ".", "-.", "12", "-1.5", "0.", ".5"}) {
        EXPECT_TRUE(NumberEntry::IsValidSignedDecimal(valid)) << valid;
    }
    for (const char* invalid : {"1-", "--1", "1.2.3", "1,5", "a", " 1", "+1"}) {
        EXPECT_FALSE(NumberEntry::IsValidSignedDecimal(invalid)) << invalid;
    }
}
