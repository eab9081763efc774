#include "App/Resources/AppTheme.h"
#include "Controls.Core/DataGridTimeBox.h"
#include "Controls.Core/MaskedDateTextBox.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include "TestSupport/WindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

class ButtonsWindow : public QWidget {
public:
    ButtonsWindow() {
        auto* layout = new QHBoxLayout(this);
        for (const char* c : {"textBoxButton", "editButton", "inlineButton"}) {
            auto* b = new QPushButton(QStringLiteral("+"), this);
            b->setObjectName(QString::fromLatin1(c));
            StyleClasses::Add(b, QString::fromLatin1(c));
            layout->addWidget(b);
        }
        combo = new QComboBox(this);
        combo->addItems({"Placidus", "Koch", "Whole Sign"});
        StyleClasses::Add(combo, QStringLiteral("regularComboBox"));
        combo->setObjectName("Combo");
        layout->addWidget(combo);
        resize(320, 48);
    }
    QComboBox* combo;
};

struct DataEntryLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    ButtonsWindow window;
    QColor Key(const char* key) { return look.Theme().Color(QString::fromLatin1(key)); }
    QString Suffix() const { return GetParam() == ThemeVariant::Dark ? "dark" : "light"; }
    void SetUp() override {
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        ProcessEvents();
        ShowAndWait(window);
        window.setFocus();
        ProcessEvents();
    }
};

} // namespace

TEST_P(DataEntryLookTest, SquareButtonsInTheControlColours) {
    for (const char* name : {"textBoxButton", "editButton", "inlineButton"}) {
        auto& button = Require<QPushButton>(window, QString::fromLatin1(name));
        EXPECT_EQ(button.size(), QSize(24, 24)) << name;
        const QPoint mid(12, 12);
        const QPoint edge(12, 0);
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorDefault"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorDefault"), 3)) << name;
        MoveTo(button, mid);
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorSecondary"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorSecondary"), 3)) << name;
        button.setEnabled(false);
        ProcessEvents();
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorDisabled"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorDisabled"), 3)) << name;
        button.setEnabled(true);
    }
    // Pressing the inline button shows the tertiary fill.
    auto& inline_ = Require<QPushButton>(window, "inlineButton");
    Press(inline_, QPoint(12, 12));
    EXPECT_TRUE(ColorNear(PixelAt(inline_, QPoint(4, 12)), Key("ControlFillColorTertiary"), 3));
    Release(inline_, QPoint(12, 12));
    GrabToPng(window, "data-entry-" + Suffix());
    GrabToPng(window, "data-entry-" + Suffix() + "-x2", 2.0);
}

TEST_P(DataEntryLookTest, RegularComboBoxIs24HighWithAnAccentFrameWhenFocused) {
    QComboBox& combo = *window.combo;
    EXPECT_EQ(combo.height(), 24);
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("ControlStrokeColorDefault"), 3));
    combo.setFocus();
    ProcessEvents();
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("SystemAccentColor"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(3, 3)), Key("ControlFillColorSecondary"), 3));
    combo.setEnabled(false);
    ProcessEvents();
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("ControlStrokeColorDisabled"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(3, 3)), Key("ControlFillColorDisabled"), 3));
    GrabToPng(window, "combo-disabled-" + Suffix());
}

INSTANTIATE_TEST_SUITE_P(Themes, DataEntryLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark),
                         [](const auto& info) { return info.param == ThemeVariant::Dark ? "Dark" : "Light"; });

TEST(CheckBoxLookTest, LabelKeepsThePrimaryTextColourInEveryState) {
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        Orrivel::AppTheme look{variant};
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* plain = new QCheckBox(QStringLiteral("Body latitude"), &window);
        auto* checked = new QCheckBox(QStringLiteral("Chart information"), &window);
        checked->setChecked(true);
        auto* disabled = new QCheckBox(QStringLiteral("Disabled"), &window);
        disabled->setChecked(true);
        disabled->setEnabled(false);
        layout->addWidget(plain);
        layout->addWidget(checked);
        layout->addWidget(disabled);
        ShowAndWait(window);
        const QColor primary = look.Theme().Color(QStringLiteral("TextFillColorPrimary"));
        for (QCheckBox* box : {plain, checked, disabled}) {
            EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::WindowText), primary);
            EXPECT_GE(box->height(), 24);
        }
        EXPECT_EQ(disabled->palette().color(QPalette::Disabled, QPalette::WindowText), primary);
        auto key = [&](const char* k) { return look.Theme().Color(QString::fromLatin1(k)); };
        auto indicator = [](QCheckBox* box) {
            QStyleOptionButton option;
            option.initFrom(box);
            return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        };
        // The first check box took the focus when the window opened; move it on.
        checked->setFocus();
        ProcessEvents();
        const QRect r = indicator(plain);
        const QPoint fillAt(r.left() + 3, r.top() + 3);
        const QPoint edgeAt(r.center().x(), r.top());
        EXPECT_TRUE(ColorNear(PixelAt(*plain, fillAt), key("ControlFillColorDefault"), 3));
        EXPECT_TRUE(ColorNear(PixelAt(*plain, edgeAt), key("ControlStrokeColorDefault"), 3))
            << PixelAt(*plain, edgeAt).name().toStdString() << " vs " << key("ControlStrokeColorDefault").name().toStdString() << " " << r.top();
        EXPECT_TRUE(ColorNear(PixelAt(*disabled, fillAt), key("ControlFillColorDisabled"), 3));
        plain->setFocus();
        ProcessEvents();
        EXPECT_TRUE(ColorNear(PixelAt(*plain, edgeAt), key("SystemAccentColor"), 3))
            << PixelAt(*plain, edgeAt).name().toStdString();
        EXPECT_TRUE(ColorNear(PixelAt(*plain, fillAt), key("ControlFillColorDefault"), 3));
        GrabToPng(window, QStringLiteral("check-boxes-") + (variant == ThemeVariant::Dark ? "dark" : "light"), 2.0);
    }
}

TEST(BoxesLookTest, GrabsOfTheBoxesInBothThemes) {
    Orrivel::AppTheme look{ThemeVariant::Light};
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* number = new Lumo::Controls::Core::NumericTextBox(&window);
    number->SetNumber(-12.5);
    auto* integer = new Lumo::Controls::Core::PositiveIntegerTextBox(&window);
    integer->SetNumber(90);
    auto* date = new Lumo::Controls::Core::MaskedDateTextBox(QStringLiteral("0000/00/00"), &window);
    date->SetText(QStringLiteral("2024/07/1"));
    auto* time = new Lumo::Controls::Core::DataGridTimeBox(&window);
    time->SetText(QStringLiteral("23:59:59"));
    for (QWidget* w : std::initializer_list<QWidget*>{number, integer, date, time}) layout->addWidget(w);
    ShowAndWait(window);
    EXPECT_EQ(number->text(), "-12.5");
    EXPECT_EQ(date->Text(), "2024/07/1_");
    GrabToPngInBothThemes(window, look.Theme(), "boxes", 2.0);
}
