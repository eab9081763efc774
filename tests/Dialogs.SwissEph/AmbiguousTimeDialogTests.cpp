/*
 * Checks the wording, the answers and the layout of the dialog that asks which occurrence of a
 * repeated local time is meant. Expected dates and times are in US English, so the tests that read
 * them use a fixture that sets the default locale and puts the C locale back. The repeated times
 * are inspected with real zone rules, which fixes the offsets and UT times in the expected text.
 * The flow tests go through the service: they start a question, find the visible dialog under the
 * owner, answer it and await the response.
 */
#include "Dialogs.SwissEph/AmbiguousTimeDialog.h"
#include "Dialogs.SwissEph/Services/ShowAmbiguousTimeDialogService.h"

#include "App/Resources/AppTheme.h"
#include "Common/Exceptions.h"
#include "SwissEphemeris/LocalTimeInspector.h"
#include "TestSupport/Await.h"
#include "TestSupport/WindowTest.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::Dialogs::SwissEph;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::SwissEphemeris::LocalTimeInspection;
using Lumo::SwissEphemeris::LocalTimeInspector;
using Lumo::SwissEphemeris::LocalTimeKind;
using Lumo::SwissEphemeris::WallClockDateTime;
using Response = Services::AmbiguousTimeDialogResponse;
using namespace std::chrono_literals;

namespace {

// The minus sign U+2212 looks much like a hyphen in source but does not compare equal to one.
// Building it from its code point keeps the two apart in the expected strings.
const QString Minus = QString(QChar(0x2212));

// The default locale belongs to the whole process, so it has to be put back, or later tests would
// format dates and times in US English too.
struct EnglishLocale : ::testing::Test {
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The result is ambiguous only when `when` falls in a repeated hour, such as 1:30 on November 7,
// 2021. Other times give an inspection that the dialog refuses.
LocalTimeInspection NewYorkRepeat(const WallClockDateTime& when) {
    return LocalTimeInspector::Inspect(when, "America/New_York");
}

// The wording is read from the accessible description because the visible caption is a label
// inside the button.
QString ButtonText(QWidget& dialog, const char* id) {
    return TestSupport::Require<QPushButton>(dialog, id).accessibleDescription();
}

} // namespace

// The sign applies to the whole offset: minus 3 h 30 min must read 03:30 behind one minus sign.
// Rounding the hours down on their own would give 04:30. Zero takes a plus.
TEST(AmbiguousTimeDialogFormats, OffsetsUseATrueMinusSignAndShowMinutes) {
    const std::pair<std::chrono::seconds, QString> cases[] = {
        {-4h, "UTC" + Minus + "04:00"},
        {0s, "UTC+00:00"},
        {5h + 30min, "UTC+05:30"},
        {-(3h + 30min), "UTC" + Minus + "03:30"},
        {14h, "UTC+14:00"},
    };
    for (const auto& [offset, text] : cases) EXPECT_EQ(AmbiguousTimeDialog::FormatOffset(offset), text);
}

// The last case begins with a letter outside ASCII, which takes two bytes in UTF-8, so looking at
// the first byte alone is not enough. An empty and an absent abbreviation both count as not
// alphabetic.
TEST(AmbiguousTimeDialogFormats, OnlyAbbreviationsThatBeginWithALetterAreShown) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"EST", true}, {"-03", false}, {"+0530", false}, {"", false}, {std::nullopt, false}, {"ÉT", true}};
    for (const auto& [abbreviation, alphabetic] : cases) {
        SCOPED_TRACE(abbreviation.value_or("(none)"));
        EXPECT_EQ(AmbiguousTimeDialog::IsAlphabeticAbbreviation(abbreviation), alphabetic);
    }
}

TEST_F(EnglishLocale, TheNewYorkRepeatReadsAsTheUserExpects) {
    const WallClockDateTime when(2021, 11, 7, 1, 30, 0);
    const LocalTimeInspection inspection = NewYorkRepeat(when);
    // Stops here if the zone rules do not give a repeat; otherwise the constructor below would
    // throw and hide the cause.
    ASSERT_EQ(inspection.Kind, LocalTimeKind::Ambiguous);
    AmbiguousTimeDialog dialog("Ada “the first”", when, inspection);
    // The name has quotation marks of its own, which stay as they are inside the pair that the
    // message adds.
    EXPECT_EQ(TestSupport::Require<QLabel>(dialog, "AmbiguousTimeMessageText").text(),
              "On November 7, 2021 the clocks were set back, so the local time 1:30 AM occurred twice. Select the "
              "occurrence that “Ada “the first”” refers to.");
    // The UT part is the local time less the offset: 1:30 at UTC−4 is 05:30, and at UTC−5 it is
    // 06:30, one hour later for the same clock reading.
    EXPECT_EQ(ButtonText(dialog, "EarlierOccurrenceButton"),
              "1:30 AM EDT (UTC" + Minus + "04:00) — before the clocks were set back  =  05:30 UT, Nov 7");
    EXPECT_EQ(ButtonText(dialog, "LaterOccurrenceButton"),
              "1:30 AM EST (UTC" + Minus + "05:00) — after the clocks were set back  =  06:30 UT, Nov 7");
    EXPECT_EQ(dialog.windowTitle(), "Ambiguous Time");
    EXPECT_EQ(dialog.objectName(), "AmbiguousTimeDialog");
    // Cancel is the response before any answer, so a dialog that goes unanswered chooses no
    // occurrence.
    EXPECT_EQ(dialog.Response(), Response::Cancel);
}

TEST_F(EnglishLocale, SecondsAreShownOnlyWhenTheTimeHasThem) {
    EXPECT_EQ(AmbiguousTimeDialog::FormatLocalTime({2021, 11, 7, 1, 30, 15}), "1:30:15 AM");
    // Half a second, in units of 100 ns. The seconds field appears because the time is not a whole
    // minute, though it reads 00 and the fraction itself is not shown.
    EXPECT_EQ(AmbiguousTimeDialog::FormatLocalTime({2021, 11, 7, 1, 30, 0, 5'000'000}), "1:30:00 AM");
    EXPECT_EQ(AmbiguousTimeDialog::FormatLocalTime({2021, 11, 7, 1, 30, 0}), "1:30 AM");
    const WallClockDateTime when(2021, 11, 7, 1, 30, 15);
    AmbiguousTimeDialog dialog("x", when, NewYorkRepeat(when));
    EXPECT_TRUE(ButtonText(dialog, "EarlierOccurrenceButton").startsWith("1:30:15 AM EDT"));
    EXPECT_TRUE(ButtonText(dialog, "LaterOccurrenceButton").startsWith("1:30:15 AM EST"));
}

TEST_F(EnglishLocale, NumericAbbreviationsAreLeftOutAndTheUtcDateMayDiffer) {
    // São Paulo's zone names its intervals by their offsets; its last repeat was 2019-02-16 23:30.
    const WallClockDateTime when(2019, 2, 16, 23, 30, 0);
    const LocalTimeInspection inspection = LocalTimeInspector::Inspect(when, "America/Sao_Paulo");
    ASSERT_EQ(inspection.Kind, LocalTimeKind::Ambiguous);
    AmbiguousTimeDialog dialog("x", when, inspection);
    // 23:30 at UTC−2 is 01:30 UT on the next day, and at UTC−3 it is 02:30. The date at the end
    // belongs to the UT time, so it reads Feb 17 although the local date is the 16th.
    EXPECT_EQ(ButtonText(dialog, "EarlierOccurrenceButton"),
              "11:30 PM (UTC" + Minus + "02:00) — before the clocks were set back  =  01:30 UT, Feb 17");
    EXPECT_EQ(ButtonText(dialog, "LaterOccurrenceButton"),
              "11:30 PM (UTC" + Minus + "03:00) — after the clocks were set back  =  02:30 UT, Feb 17");
}

TEST(AmbiguousTimeDialogErrors, OtherInspectionsAreRefusedWithTheExactMessage) {
    const std::pair<LocalTimeKind, const char*> cases[] = {{LocalTimeKind::Unambiguous, "Unambiguous"},
                                                           {LocalTimeKind::Nonexistent, "Nonexistent"}};
    for (const auto& [kind, name] : cases) {
        // Only the kind is set, so the constructor has to refuse the inspection before it relies
        // on the other fields.
        LocalTimeInspection inspection;
        inspection.Kind = kind;
        // Caught by hand because both the parameter name and the full text are checked. An error
        // of another type leaves the block and fails the test.
        try {
            AmbiguousTimeDialog dialog("x", {2021, 1, 1}, inspection);
            ADD_FAILURE() << "no error for " << name;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "inspection");
            EXPECT_EQ(std::string(e.what()),
                      std::string("The ambiguous time dialog requires an inspection of kind Ambiguous, but received ") +
                          name + ".");
        }
    }
}

// The service shows the dialog over an owner; the user answers with a key, a button or the title bar.
struct AmbiguousDialogFlow : EnglishLocale {
    Orrivel::AppTheme look{ThemeVariant::Light};
    QWidget owner;
    Services::ShowAmbiguousTimeDialogService service;

    // Overriding hides the base version, so the locale has to be set by calling it explicitly;
    // TearDown is inherited as it is.
    void SetUp() override {
        EnglishLocale::SetUp();
        owner.resize(600, 400);
        TestSupport::ShowAndWait(owner);
    }

    // Asks about 1:30 on November 7, 2021, hands the visible dialog to `answer` and returns the
    // response. The callback must end the dialog, since the await below waits for that. Only a
    // visible dialog is taken, because one from an earlier question in the same test may still be
    // a child of the owner.
    template <class Answer>
    Response Ask(Answer answer) {
        const WallClockDateTime when(2021, 11, 7, 1, 30, 0);
        auto ask = service.ShowAmbiguousTimeDialogAsync(&owner, "Ada", when, NewYorkRepeat(when));
        TestSupport::ProcessEvents();
        AmbiguousTimeDialog* dialog = nullptr;
        for (auto* shown : owner.findChildren<AmbiguousTimeDialog*>())
            if (shown->isVisible()) dialog = shown;
        EXPECT_NE(dialog, nullptr);
        if (dialog) answer(*dialog);
        return TestSupport::Await(ask);
    }
};

TEST_F(AmbiguousDialogFlow, EnterChoosesTheEarlierOccurrenceEscapeAndTheTitleBarCancel) {
    // Return goes to the dialog and no button is picked first, so this shows which answer is the
    // default.
    EXPECT_EQ(Ask([](AmbiguousTimeDialog& d) { TestSupport::PressKey(d, Qt::Key_Return); }), Response::Earlier);
    EXPECT_EQ(Ask([](AmbiguousTimeDialog& d) { TestSupport::PressKey(d, Qt::Key_Escape); }), Response::Cancel);
    EXPECT_EQ(Ask([](AmbiguousTimeDialog& d) { d.close(); }), Response::Cancel);
    EXPECT_EQ(Ask([](AmbiguousTimeDialog& d) {
                  TestSupport::Click(TestSupport::Require<QPushButton>(d, "LaterOccurrenceButton"));
              }),
              Response::Later);
    EXPECT_EQ(Ask([](AmbiguousTimeDialog& d) {
                  TestSupport::Click(TestSupport::Require<QPushButton>(d, "CancelButton"));
              }),
              Response::Cancel);
}

TEST_F(AmbiguousDialogFlow, TheDialogFitsItsTextAndLooksRightInBothThemes) {
    // The seconds make the captions longer than those for 1:30, which is the harder case for the
    // fit.
    const WallClockDateTime when(2021, 11, 7, 1, 30, 15);
    AmbiguousTimeDialog dialog("Ada Lovelace", when, NewYorkRepeat(when), &owner);
    // Changing a window flag hides a widget, so this has to come before the dialog is shown.
    dialog.setWindowFlag(Qt::Dialog);
    TestSupport::ShowAndWait(dialog);
    // Ends the fades before measuring and grabbing, so the result does not depend on how far an
    // animation has come.
    TestSupport::FinishEntranceFades();
    auto& earlier = TestSupport::Require<QPushButton>(dialog, "EarlierOccurrenceButton");
    auto& later = TestSupport::Require<QPushButton>(dialog, "LaterOccurrenceButton");
    EXPECT_EQ(earlier.width(), 300);
    EXPECT_GE(earlier.height(), 44);
    // The wrapped caption fits inside its button.
    auto* caption = earlier.findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    // A label's geometry is relative to its parent, hence the comparison with the button's own
    // rectangle and not with its place in the dialog.
    EXPECT_TRUE(earlier.rect().contains(caption->geometry()));
    // The buttons stand in one column without overlap: earlier, later, then cancel.
    EXPECT_LT(earlier.geometry().bottom(), later.geometry().top());
    EXPECT_LT(later.geometry().bottom(), TestSupport::Require<QPushButton>(dialog, "CancelButton").geometry().top());
    TestSupport::GrabToPngInBothThemes(dialog, look.Theme(), "ambiguous-time-dialog");
}
