// The looks of bordered buttons, text boxes and labels, checked on real widgets in both theme
// variants by sampling the pixels of the window they are shown in.
#include "App/Resources/AppTheme.h"
#include "Controls.Core/Styles/StateEffects.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;
using Lumo::Controls::Core::StateEffects;

namespace {

// The fixture starts in Light, so the second pass is a real theme switch on widgets that are
// already shown.
const ThemeVariant Variants[] = {ThemeVariant::Light, ThemeVariant::Dark};

// Used for the trace text, so that a failure inside a loop tells which theme it belongs to.
const char* VariantName(ThemeVariant v) {
    return v == ThemeVariant::Dark ? "Dark" : "Light";
}

// Within 2 per channel: antialiasing and colour rounding.
testing::AssertionResult Near(const QColor& actual, const QColor& expected) {
    // The largest difference of the three colour channels decides. Alpha is not compared.
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue())});
    if (d <= 2) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "actual " << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                       << expected.name(QColor::HexArgb).toStdString();
}

// Mixes each channel by weight and returns an opaque colour: 200 over 100 at opacity 0.9 gives 180
// + 10 = 190. The alpha of the two inputs plays no part.
QColor Blend(const QColor& over, const QColor& under, double opacity) {
    auto mix = [opacity](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

// Members are destroyed in reverse order, so the window and its child widgets go before the theme
// they are styled by. Keep app declared first, as theme refers into it.
class ControlStylesTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    ThemeManager& theme = app.Theme();
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* other = new QLineEdit; // takes the focus away

    // Adding the spare line edit to the layout makes it a child of the window. It sits on top, and
    // the widgets of each test follow below it.
    void SetUp() override {
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(20);
        layout->addWidget(other);
    }

    // Call this after the widgets have been added. Focus takes effect only in an active window,
    // hence the wait, and the spare line edit then takes it so that the tested widgets start
    // unfocused.
    void Show() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QApplication::processEvents();
    }

    // Looks the colour up at the time of the call, so the result follows the variant set last. A
    // colour kept from before SetVariant would belong to the old theme.
    QColor C(const char* key) const { return theme.Color(QString::fromLatin1(key)); }

    // A pixel of the widget as shown inside its window.
    QColor Pixel(QWidget* w, int x, int y) {
        // Lets pending hover, focus and style changes take effect before the picture is taken.
        QApplication::processEvents();
        // Grabs the whole window, not the widget alone, so that translucent colours and uncovered
        // pixels appear over the real background.
        const QImage image = window.grab().toImage();
        // Widget coordinates are used directly as image pixels, which holds at a device pixel
        // ratio of 1.
        return image.pixelColor(w->mapTo(&window, QPoint(x, y)));
    }
};

QPushButton* AddButton(QVBoxLayout* layout, const QString& styleClass) {
    auto* button = new QPushButton("Ok");
    StyleClasses::Add(button, styleClass);
    // The left alignment keeps the column from stretching the button to the full width, so its own
    // width can be measured.
    layout->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

} // namespace

TEST_F(ControlStylesTest, ARegularButtonIs80By26InEveryState) {
    auto* button = AddButton(layout, "regularButton");
    Show();
    EXPECT_EQ(button->size(), QSize(80, 26));
    // The frame grows from 1 to 1.5 pixels with the focus, yet the outer size must stay the same.
    button->setFocus();
    EXPECT_EQ(button->size(), QSize(80, 26));
}

// The steps build on one another: hover, press, release, focus left by the click, then disabled.
// Each pass ends with the pointer and the focus on the spare line edit and the button enabled,
// which is the resting state the next pass begins with.
TEST_F(ControlStylesTest, RegularButtonStatesInBothVariants) {
    auto* button = AddButton(layout, "regularButton");
    Show();
    for (ThemeVariant variant : Variants) {
        SCOPED_TRACE(VariantName(variant));
        theme.SetVariant(variant);
        // Hides the fixture's window within the loop. This is the colour that shows where the
        // button leaves pixels uncovered.
        const QColor window = C("SolidBackgroundFillColorBase");
        // Rest: default fill and stroke, a frame one pixel wide.
        EXPECT_TRUE(Near(Pixel(button, 6, 13), C("ControlFillColorDefault")));
        EXPECT_TRUE(Near(Pixel(button, 40, 0), C("ControlStrokeColorDefault")));
        // Row 1 already shows the fill, which proves that the frame is a single pixel wide.
        EXPECT_TRUE(Near(Pixel(button, 40, 1), C("ControlFillColorDefault")));

        // Pointer over: secondary fill and stroke.
        QTest::mouseMove(button, QPoint(10, 10));
        EXPECT_TRUE(button->underMouse());
        EXPECT_TRUE(Near(Pixel(button, 6, 13), C("ControlFillColorSecondary")));
        EXPECT_TRUE(Near(Pixel(button, 40, 0), C("ControlStrokeColorSecondary")));

        // Pressed: tertiary fill, the whole button shrunk to 0.95 about its centre (80 -> 76).
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(button->isDown());
        // 80 * 0.95 = 76 leaves two free pixels on either side, so columns 0 and 79 show the
        // window.
        EXPECT_TRUE(Near(Pixel(button, 0, 13), window));
        EXPECT_TRUE(Near(Pixel(button, 79, 13), window));
        EXPECT_TRUE(Near(Pixel(button, 6, 13), C("ControlFillColorTertiary")));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        // Back at full size, column 0 is frame again. It has the hover colour because the pointer
        // has not moved.
        EXPECT_TRUE(Near(Pixel(button, 0, 13), C("ControlStrokeColorSecondary")));

        // Focused (the click focused it), pointer away: secondary colours, a frame 1.5 wide.
        QTest::mouseMove(other, QPoint(5, 5));
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(Near(Pixel(button, 6, 13), C("ControlFillColorSecondary")));
        EXPECT_TRUE(Near(Pixel(button, 40, 0), C("ControlStrokeColorSecondary")));
        EXPECT_TRUE(
            Near(Pixel(button, 40, 1), Blend(C("ControlStrokeColorSecondary"), C("ControlFillColorSecondary"), 0.5)));

        // Disabled: disabled colours at 0.9 opacity over the window.
        other->setFocus();
        // The focus was given away first, so only the disabled look is sampled. A button channel
        // of 200 over a window channel of 240 would come out as 180 + 24 = 204.
        button->setEnabled(false);
        EXPECT_TRUE(Near(Pixel(button, 6, 13), Blend(C("ControlFillColorDisabled"), window, 0.9)));
        EXPECT_TRUE(Near(Pixel(button, 40, 0), Blend(C("ControlStrokeColorDisabled"), window, 0.9)));
        button->setEnabled(true);
    }
}

TEST_F(ControlStylesTest, TheTextTurnsMediumUnderThePointer) {
    auto* button = AddButton(layout, "regularButton");
    button->setText("Cancel");
    Show();
    // Darker pixels of the caption: heavier type covers more of them.
    auto ink = [&] {
        QApplication::processEvents();
        const QImage image = button->grab().toImage();
        const QColor text = C("TextFillColorPrimary");
        int count = 0;
        // Rows 5 to 20 and columns 10 to 69 hold the caption and leave the frame and corners out
        // of the count.
        for (int y = 5; y < 21; ++y)
            for (int x = 10; x < 70; ++x)
                if (Near(image.pixelColor(x, y), text)) ++count;
        return count;
    };
    const int regular = ink();
    // The point lies inside the button but off the caption area. The next count processes events
    // first, so the hover look is in place by then.
    QTest::mouseMove(button, QPoint(3, 3));
    const int medium = ink();
    EXPECT_GT(medium, regular);
}

// Covers where these classes differ from the regular button: the run button rests on the accent
// and keeps the default stroke under the pointer, while its pressed fill is the same tertiary
// colour.
TEST_F(ControlStylesTest, RunButtonRestsOnTheAccentAndRepeatButtonOnTheDefaultFill) {
    auto* run = AddButton(layout, "runButton");
    auto* repeat = AddButton(layout, "repeatButton");
    Show();
    for (ThemeVariant variant : Variants) {
        SCOPED_TRACE(VariantName(variant));
        theme.SetVariant(variant);
        EXPECT_TRUE(Near(Pixel(run, 6, 13), C("SystemAccentBackgroundColor")));
        EXPECT_TRUE(Near(Pixel(repeat, 6, 13), C("ControlFillColorDefault")));
        QTest::mouseMove(run, QPoint(10, 10));
        EXPECT_TRUE(Near(Pixel(run, 6, 13), C("SystemAccentBackgroundColorLight1")));
        EXPECT_TRUE(Near(Pixel(run, 40, 0), C("ControlStrokeColorDefault")));
        QTest::mousePress(run, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(Near(Pixel(run, 6, 13), C("ControlFillColorTertiary")));
        QTest::mouseRelease(run, Qt::LeftButton, {}, QPoint(10, 10));
        // Pointer and focus both leave the run button, or the next variant would not start from
        // the resting look.
        QTest::mouseMove(other, QPoint(5, 5));
        other->setFocus();
    }
}

TEST_F(ControlStylesTest, RegularTextBoxStatesInBothVariants) {
    auto* box = new QLineEdit("Name");
    StyleClasses::Add(box, "regularTextBox");
    layout->addWidget(box);
    Show();
    EXPECT_EQ(box->height(), 24);
    for (ThemeVariant variant : Variants) {
        SCOPED_TRACE(VariantName(variant));
        theme.SetVariant(variant);
        // Two pixels in from the last column, at the far end from the short text, so no glyph is
        // sampled.
        const int right = box->width() - 3;
        EXPECT_TRUE(Near(Pixel(box, right, 12), C("ControlFillColorDefault")));
        EXPECT_TRUE(Near(Pixel(box, right, 0), C("ControlStrokeColorDefault")));
        EXPECT_TRUE(Near(Pixel(box, right, 1), C("ControlFillColorDefault")));

        QTest::mouseMove(box, QPoint(right, 12));
        EXPECT_TRUE(Near(Pixel(box, right, 12), C("ControlFillColorSecondary")));
        EXPECT_TRUE(Near(Pixel(box, right, 0), C("ControlStrokeColorSecondary")));

        // Focused, under the pointer or not: the accent frame 1.5 wide.
        box->setFocus();
        EXPECT_TRUE(Near(Pixel(box, right, 0), C("SystemAccentColor")));
        // A frame 1.5 wide covers half of the second row, so accent and fill mix there in equal
        // parts.
        EXPECT_TRUE(Near(Pixel(box, right, 1), Blend(C("SystemAccentColor"), C("ControlFillColorSecondary"), 0.5)));
        EXPECT_TRUE(Near(Pixel(box, right, 12), C("ControlFillColorSecondary")));
        // With the pointer gone the accent must remain, which shows that it comes from the focus
        // and not from hovering.
        QTest::mouseMove(other, QPoint(5, 5));
        EXPECT_TRUE(Near(Pixel(box, right, 0), C("SystemAccentColor")));

        // Disabled while it still holds the focus, so the disabled look has to replace the accent
        // frame. Row 1 shows plain fill again, and unlike the button no opacity is mixed in.
        box->setEnabled(false);
        EXPECT_TRUE(Near(Pixel(box, right, 12), C("ControlFillColorDisabled")));
        EXPECT_TRUE(Near(Pixel(box, right, 0), C("ControlStrokeColorDisabled")));
        EXPECT_TRUE(Near(Pixel(box, right, 1), C("ControlFillColorDisabled")));
        // The text colour is read from the palette, since the pixels sampled here avoid the
        // glyphs.
        EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Text), C("TextFillColorDisabled"));
        box->setEnabled(true);
        other->setFocus();
    }
}

TEST_F(ControlStylesTest, AReadOnlyTextBoxKeepsItsRestingLookAndCannotBeEdited) {
    auto* box = new QLineEdit("12.5");
    StyleClasses::Add(box, "readOnlyTextBox");
    // Carries both classes to show that the read-only look and behaviour win over the regular
    // ones.
    auto* both = new QLineEdit("both");
    StyleClasses::Add(both, "regularTextBox");
    StyleClasses::Add(both, "readOnlyTextBox");
    layout->addWidget(box);
    layout->addWidget(both);
    Show();
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(both->isReadOnly());
    EXPECT_EQ(box->height(), 24);
    for (QLineEdit* b : {box, both}) {
        const int right = b->width() - 3;
        // Hover and focus are applied together, and neither may change the resting colours checked
        // below.
        QTest::mouseMove(b, QPoint(right, 12));
        b->setFocus();
        EXPECT_TRUE(Near(Pixel(b, right, 12), C("ControlFillColorDefault")));
        EXPECT_TRUE(Near(Pixel(b, right, 0), C("ControlStrokeColorDefault")));
        EXPECT_TRUE(Near(Pixel(b, right, 1), C("ControlFillColorDefault")));
        // Neither starting text contains an x, so finding one afterwards would mean that typing
        // got through.
        QTest::keyClicks(b, "x");
        EXPECT_FALSE(b->text().contains('x'));
    }
    box->setEnabled(false);
    EXPECT_TRUE(Near(Pixel(box, box->width() - 3, 12), C("ControlFillColorDisabled")));
}

TEST_F(ControlStylesTest, LabelClassesInBothVariants) {
    auto* regular = new QLabel("Latitude");
    StyleClasses::Add(regular, "regularLabel");
    auto* title = new QLabel("Title");
    StyleClasses::Add(title, "titleLabel");
    // Has no style class and so gives the size of 12 against which the 11 and 13 of the classes
    // stand out.
    auto* plain = new QLabel("Plain");
    auto* disabledPanel = new QWidget;
    // Disabled only through its parent. A regular label keeps its faded text colour in that state,
    // whereas a title label changes to the disabled colour.
    auto* inPanel = new QLabel("In a disabled panel", disabledPanel);
    StyleClasses::Add(inPanel, "regularLabel");
    auto* disabledTitle = new QLabel("Disabled title");
    StyleClasses::Add(disabledTitle, "titleLabel");
    for (QWidget* w : {static_cast<QWidget*>(regular), static_cast<QWidget*>(title), static_cast<QWidget*>(plain),
                       disabledPanel, static_cast<QWidget*>(disabledTitle)})
        layout->addWidget(w);
    disabledPanel->setEnabled(false);
    disabledTitle->setEnabled(false);
    Show();
    EXPECT_EQ(QFontInfo(regular->font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(title->font()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(plain->font()).pixelSize(), 12);
    EXPECT_EQ(regular->alignment(), Qt::AlignLeft | Qt::AlignBottom);
    for (ThemeVariant variant : Variants) {
        SCOPED_TRACE(VariantName(variant));
        theme.SetVariant(variant);
        QColor faded = C("TextFillColorPrimary");
        faded.setAlphaF(0.95);
        // rgba() reduces both colours to 8 bits per channel, so finer rounding of the 0.95 alpha
        // cannot make equal colours differ.
        EXPECT_EQ(regular->palette().color(QPalette::WindowText).rgba(), faded.rgba());
        EXPECT_EQ(inPanel->palette().color(QPalette::Disabled, QPalette::WindowText).rgba(), faded.rgba());
        EXPECT_EQ(title->palette().color(QPalette::WindowText), C("TextFillColorPrimary"));
        EXPECT_EQ(disabledTitle->palette().color(QPalette::Disabled, QPalette::WindowText), C("TextFillColorDisabled"));
    }
}

// Covers three orders of events: a size set before showing, a size set after the class size was
// applied, and a class added to a button already on screen. The first two must keep their local
// size through the theme switch, and the third must take the class size of 80 by 26.
TEST_F(ControlStylesTest, ALocalSizeWinsOverTheClassSizeAcrossThemeSwitches) {
    auto* step = AddButton(layout, "repeatButton");
    step->setFixedSize(70, 24);
    auto* later = AddButton(layout, "regularButton");
    auto* plain = new QPushButton("Plain");
    layout->addWidget(plain, 0, Qt::AlignLeft);
    Show();
    EXPECT_EQ(step->size(), QSize(70, 24));
    EXPECT_EQ(later->size(), QSize(80, 26));
    // A size set after the class had given its own, and a class added to a shown button.
    later->setFixedSize(90, 30);
    StyleClasses::Add(plain, "regularButton");
    theme.SetVariant(ThemeVariant::Dark);
    QApplication::processEvents();
    EXPECT_EQ(step->size(), QSize(70, 24));
    EXPECT_EQ(later->size(), QSize(90, 30));
    EXPECT_EQ(plain->size(), QSize(80, 26));
    // The local size replaces only the size: the fill still follows the class, here in the dark
    // variant.
    EXPECT_TRUE(Near(Pixel(step, 6, 12), C("ControlFillColorDefault")));
}
