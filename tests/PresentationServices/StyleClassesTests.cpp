/*
 * Checks that style classes, kept as a string list in a widget's "classes" property, drive the
 * application style sheet. The fixture installs a sheet on qApp, and each test changes classes
 * through StyleClasses and reads the resulting font size. The timing of the first polish matters
 * throughout: a change on a polished widget shows at once, while one made earlier waits for the
 * polish. The last test also empties the rule caches through ApplicationStyleSheet.
 */
#include "PresentationServices/Styling/StyleClasses.h"

#include "PresentationServices/Styling/ApplicationStyleSheet.h"

#include "Common/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

// A sheet whose rules only match through style classes.
class StyleClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ~= operator matches one whole word of the list, so a label with the classes "big"
        // and "other" still matches the first rule. The second rule selects labels by the class of
        // an ancestor.
        qApp->setStyleSheet(R"(
            .QLabel[classes~="big"] { font-size: 30px; }
            QWidget[classes~="tinted"] .QLabel { font-size: 21px; }
        )");
    }
    // qApp is shared by the whole process, so a sheet left in place would style the widgets of
    // later tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

} // namespace

TEST_F(StyleClassesTest, AddAndRemoveKeepOneEntryPerClassAndReportChanges) {
    QLabel label;
    EXPECT_TRUE(StyleClasses::Add(&label, "big"));
    EXPECT_FALSE(StyleClasses::Add(&label, "big"));
    EXPECT_TRUE(StyleClasses::Set(&label, "other", true));
    EXPECT_EQ(StyleClasses::Get(&label), (QStringList{"big", "other"}));
    EXPECT_TRUE(StyleClasses::Remove(&label, "big"));
    EXPECT_FALSE(StyleClasses::Remove(&label, "big"));
    EXPECT_FALSE(StyleClasses::Has(&label, "big"));
    EXPECT_EQ(label.property("classes").toStringList(), QStringList{"other"});
    // A name with a space is refused, since ~= compares single words and could never match it.
    EXPECT_THROW(StyleClasses::Add(&label, "two words"), Lumo::ArgumentException);
    EXPECT_THROW(StyleClasses::Add(nullptr, "big"), Lumo::ArgumentException);
}

TEST_F(StyleClassesTest, ChangingAClassOfAShownWidgetReappliesTheSheet) {
    QWidget window;
    auto* label = new QLabel("text", &window);
    window.show();
    // Showing the window and running its events polishes the label, so the size read next is the
    // styled one without any class.
    QApplication::processEvents();
    const int normal = label->font().pixelSize();
    ASSERT_NE(normal, 30);

    StyleClasses::Add(label, "big");
    EXPECT_EQ(label->font().pixelSize(), 30);
    StyleClasses::Remove(label, "big");
    EXPECT_EQ(label->font().pixelSize(), normal);
}

TEST_F(StyleClassesTest, ChangingAClassOfAContainerReappliesRulesSelectingItsDescendants) {
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* label = new QLabel("text", panel);
    window.show();
    QApplication::processEvents();
    StyleClasses::Add(panel, "tinted");
    // The class changed on the panel, yet the label is what must be restyled: the change has to
    // reach descendants.
    EXPECT_EQ(label->font().pixelSize(), 21);
    StyleClasses::Remove(panel, "tinted");
    EXPECT_NE(label->font().pixelSize(), 21);
}

// A class given before the widget's first polish costs no polish of its own, and the first polish
// reads it; a polished child of a container nobody polished yet still follows the container's class.
TEST_F(StyleClassesTest, AClassGivenBeforeTheFirstPolishIsReadByThatPolish) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Sun"), &window);
    const int normal = label->font().pixelSize();
    ASSERT_NE(normal, 30);
    StyleClasses::Add(label, "big");
    EXPECT_FALSE(label->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(label->font().pixelSize(), normal) << "nothing is styled before the first polish";
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(label->font().pixelSize(), 30);

    QWidget other;
    auto* panel = new QWidget(&other);
    auto* inner = new QLabel(QStringLiteral("Moon"), panel);
    // Polishes the label alone. Its panel stays unpolished, which the next assertion confirms, so
    // the panel's state cannot be used to decide whether its descendants need restyling.
    inner->ensurePolished();
    ASSERT_FALSE(panel->testAttribute(Qt::WA_WState_Polished));
    StyleClasses::Add(panel, "tinted");
    EXPECT_EQ(inner->font().pixelSize(), 21);
}

// Emptying the toolkit's rule caches puts the same sheet in force again: open widgets keep the look
// their classes give them, and an application without a sheet gets none.
TEST_F(StyleClassesTest, ReleasingTheRuleCachesKeepsTheSheetAndTheLookOfOpenWidgets) {
    const QString sheet = qApp->styleSheet();
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Sun"), &window);
    StyleClasses::Add(label, "big");
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(label->font().pixelSize(), 30);

    ApplicationStyleSheet::ReleaseRuleCaches();
    QApplication::processEvents();
    EXPECT_EQ(qApp->styleSheet(), sheet);
    EXPECT_EQ(label->font().pixelSize(), 30);
    StyleClasses::Remove(label, "big");
    EXPECT_NE(label->font().pixelSize(), 30) << "the rules still follow the classes after the release";

    qApp->setStyleSheet(QString());
    ApplicationStyleSheet::ReleaseRuleCaches();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}
