/*
 * Checks how the data entry controls look by drawing them and comparing sampled pixels, palettes
 * and sizes with the colours of the active theme. The parameterised fixture builds a theme first
 * and a window of buttons and a combo box second, and its tests run once in light and once in
 * dark. The remaining tests go through the two variants in a loop of their own. A focus change or
 * a disabling is followed by event processing before pixels are read, so that the new state has
 * been painted. Several tests also save pictures, named after the variant where one run makes a
 * set for each.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/DataGridTimeBox.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.Core/MaskedDateTextBox.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include "TestSupport/WindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QPainter>
#include <QLineEdit>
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
        // The style class doubles as the object name, so a test can fetch a button with the same
        // string that picks its look.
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
    // Owned by the window as its child; kept here so that tests reach it without a lookup.
    QComboBox* combo;
};

// Members are built in declaration order, so the theme is in place before the window's widgets
// exist, and it outlives them when the fixture is destroyed.
struct DataEntryLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    ButtonsWindow window;
    QColor Key(const char* key) { return look.Theme().Color(QString::fromLatin1(key)); }
    QString Suffix() const { return GetParam() == ThemeVariant::Dark ? "dark" : "light"; }
    void SetUp() override {
        // The pointer is parked in the far corner of the test screen, so that no control starts
        // out hovered and the first samples show the rest state.
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        ProcessEvents();
        ShowAndWait(window);
        // Focus goes to the window itself. A child that took it on opening would show its focused
        // frame where the tests expect the default stroke.
        window.setFocus();
        ProcessEvents();
    }
};

} // namespace

TEST_P(DataEntryLookTest, SquareButtonsInTheControlColours) {
    for (const char* name : {"textBoxButton", "editButton", "inlineButton"}) {
        auto& button = Require<QPushButton>(window, QString::fromLatin1(name));
        EXPECT_EQ(button.size(), QSize(24, 24)) << name;
        // Three points matter on a 24 by 24 button: the middle for the pointer, the top row for
        // the frame, and (4, 12) for the fill, well to the left of the centred plus sign.
        const QPoint mid(12, 12);
        const QPoint edge(12, 0);
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorDefault"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorDefault"), 3)) << name;
        // From here on the pointer rests on the button, so the secondary colours are those of the
        // hovered state.
        MoveTo(button, mid);
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorSecondary"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorSecondary"), 3)) << name;
        // The pointer is still over the button, so this also shows that the disabled colours win
        // over the hovered ones.
        button.setEnabled(false);
        ProcessEvents();
        EXPECT_TRUE(ColorNear(PixelAt(button, QPoint(4, 12)), Key("ControlFillColorDisabled"), 3)) << name;
        EXPECT_TRUE(ColorNear(PixelAt(button, edge), Key("ControlStrokeColorDisabled"), 3)) << name;
        // Needed beyond this loop: the inline button is pressed further down, and a disabled
        // button would not react to the press.
        button.setEnabled(true);
    }
    // Pressing the inline button shows the tertiary fill.
    auto& inline_ = Require<QPushButton>(window, "inlineButton");
    Press(inline_, QPoint(12, 12));
    EXPECT_TRUE(ColorNear(PixelAt(inline_, QPoint(4, 12)), Key("ControlFillColorTertiary"), 3));
    // The button is let go before the pictures are taken, so they don't show it held down.
    Release(inline_, QPoint(12, 12));
    GrabToPng(window, "data-entry-" + Suffix());
    GrabToPng(window, "data-entry-" + Suffix() + "-x2", 2.0);
}

TEST_P(DataEntryLookTest, RegularComboBoxIs24HighWithAnAccentFrameWhenFocused) {
    QComboBox& combo = *window.combo;
    EXPECT_EQ(combo.height(), 24);
    // The top row belongs to the frame, while (3, 3) further down lies inside it on the face.
    // Frame and face are sampled apart because focus changes both, each to a different colour.
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("ControlStrokeColorDefault"), 3));
    combo.setFocus();
    ProcessEvents();
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("SystemAccentColor"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(3, 3)), Key("ControlFillColorSecondary"), 3));
    // The combo box still has the focus here. Disabling it takes the focus away, so the accent
    // frame has to give way to the disabled stroke.
    combo.setEnabled(false);
    ProcessEvents();
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(combo.width() / 3, 0)), Key("ControlStrokeColorDisabled"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(combo, QPoint(3, 3)), Key("ControlFillColorDisabled"), 3));
    GrabToPng(window, "combo-disabled-" + Suffix());
}

// Covers the parameterised tests further down as well, because the suite is expanded when the
// tests are registered at run time. The lambda ends each test name in Light or Dark instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Themes, DataEntryLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark),
                         [](const auto& info) { return info.param == ThemeVariant::Dark ? "Dark" : "Light"; });

TEST(CheckBoxLookTest, LabelKeepsThePrimaryTextColourInEveryState) {
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        // Each round has its own theme and window. The window is declared later and so destroyed
        // first, taking its check boxes with it while the theme still exists.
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
        // This reads the Active colour group even for the disabled box. The group Qt uses to paint
        // a disabled widget is Disabled, hence the separate check after the loop.
        for (QCheckBox* box : {plain, checked, disabled}) {
            EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::WindowText), primary);
            EXPECT_GE(box->height(), 24);
        }
        EXPECT_EQ(disabled->palette().color(QPalette::Disabled, QPalette::WindowText), primary);
        auto key = [&](const char* k) { return look.Theme().Color(QString::fromLatin1(k)); };
        // Asks the style where it puts the indicator, so the sample points follow the style's
        // metrics instead of fixed coordinates.
        auto indicator = [](QCheckBox* box) {
            QStyleOptionButton option;
            option.initFrom(box);
            return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        };
        // The first check box took the focus when the window opened; move it on.
        checked->setFocus();
        ProcessEvents();
        const QRect r = indicator(plain);
        // Three pixels in from the corner is past the frame and on the fill; the middle of the top
        // row is on the frame. Both points come from the plain box but also serve the disabled
        // one, which relies on the indicator sitting at the same place in each box.
        const QPoint fillAt(r.left() + 3, r.top() + 3);
        const QPoint edgeAt(r.center().x(), r.top());
        EXPECT_TRUE(ColorNear(PixelAt(*plain, fillAt), key("ControlFillColorDefault"), 3));
        EXPECT_TRUE(ColorNear(PixelAt(*plain, edgeAt), key("ControlStrokeColorDefault"), 3))
            << PixelAt(*plain, edgeAt).name().toStdString() << " vs " << key("ControlStrokeColorDefault").name().toStdString() << " " << r.top();
        EXPECT_TRUE(ColorNear(PixelAt(*disabled, fillAt), key("ControlFillColorDisabled"), 3));
        // Focus may change only the frame: the edge turns to the accent while the fill stays at
        // its default colour.
        plain->setFocus();
        ProcessEvents();
        EXPECT_TRUE(ColorNear(PixelAt(*plain, edgeAt), key("SystemAccentColor"), 3))
            << PixelAt(*plain, edgeAt).name().toStdString();
        EXPECT_TRUE(ColorNear(PixelAt(*plain, fillAt), key("ControlFillColorDefault"), 3));
        GrabToPng(window, QStringLiteral("check-boxes-") + (variant == ThemeVariant::Dark ? "dark" : "light"), 2.0);
    }
}

TEST(BoxesLookTest, GrabsOfTheBoxesInBothThemes) {
    // One theme object serves the whole test and is switched while the boxes are on screen, so
    // this covers recolouring existing widgets, not just creating them under a theme.
    Orrivel::AppTheme look{ThemeVariant::Light};
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* number = new Lumo::Controls::Core::NumericTextBox(&window);
    number->SetNumber(-12.5);
    auto* integer = new Lumo::Controls::Core::PositiveIntegerTextBox(&window);
    integer->SetNumber(90);
    auto* date = new Lumo::Controls::Core::MaskedDateTextBox(QStringLiteral("0000/00/00"), &window);
    // One digit short on purpose: nine characters for a mask of ten places. The missing digit
    // reads back as the prompt character, giving 2024/07/1_.
    date->SetText(QStringLiteral("2024/07/1"));
    auto* time = new Lumo::Controls::Core::DataGridTimeBox(&window);
    time->SetText(QStringLiteral("23:59:59"));
    for (QWidget* w : std::initializer_list<QWidget*>{number, integer, date, time}) layout->addWidget(w);
    ShowAndWait(window);
    EXPECT_EQ(number->text(), "-12.5");
    EXPECT_EQ(date->Text(), "2024/07/1_");
    // Each box's face follows the theme, and its text stands out from the face.
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(look.Theme(), variant);
        ProcessEvents();
        const QImage picture = Grab(window);
        for (QWidget* w : std::initializer_list<QWidget*>{number, integer, date, time}) {
            const QPoint origin = w->mapTo(&window, QPoint(0, 0));
            // Four pixels below the top is past the frame and still above the line of text, so
            // this pixel shows the bare face.
            const QColor face = picture.pixelColor(origin + QPoint(w->width() / 2, 4));
            if (variant == ThemeVariant::Light)
                EXPECT_GT(face.lightness(), 180) << w->metaObject()->className() << " light face " << face.name().toStdString();
            else
                EXPECT_LT(face.lightness(), 100) << w->metaObject()->className() << " dark face " << face.name().toStdString();
            // Finds the pixel that differs most in lightness from the face, leaving out a four
            // pixel margin so that the frame can't pass for text. Lightness runs from 0 to 255: on
            // a face of 240, some pixel has to be darker than 140 for the text to count as
            // visible.
            int strongest = 0;
            for (int y = 4; y < w->height() - 4; ++y)
                for (int x = 4; x < w->width() - 4; ++x)
                    strongest = std::max(strongest, std::abs(picture.pixelColor(origin + QPoint(x, y)).lightness() -
                                                             face.lightness()));
            EXPECT_GT(strongest, 100) << w->metaObject()->className() << " shows no text in the " <<
                (variant == ThemeVariant::Dark ? "dark" : "light") << " theme";
        }
    }
}

namespace {

// The lowest row of the widget (in window coordinates) that holds ink of its text: digits have no
// descenders, so this is the row above the baseline. -1 when no text is drawn.
int LowestInkRow(QWidget& window, QWidget& widget, const QColor& text, const QColor& face, int fromX, int toX) {
    // The whole window is grabbed and the result is given in its coordinates, so rows found in
    // different widgets can be compared directly. The column range has to lie within the widget,
    // or a neighbour's pixels would be read.
    const QImage image = Grab(window);
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    // Halfway between the face and the text colour counts as ink.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The distance adds up the differences of the three channels. Black on white gives 765 and a
    // threshold of 382, so a grey of 127 (distance 384) is ink and one of 128 (distance 381) is
    // not. Faint antialiased edges are thereby ignored.
    const int threshold = distance(text, face) / 2;
    // Inside the frame of a bordered box: its bottom line is no ink.
    for (int y = widget.height() - 3; y >= 0; --y)
        for (int x = fromX; x < toX; ++x)
            if (distance(image.pixelColor(origin + QPoint(x, y)), face) > threshold) return origin.y() + y;
    return -1;
}

// A backdrop far from every control colour, so that 0.9 opacity shows plainly.
class RedBackdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }
};

} // namespace

// Text boxes, number boxes and the drop-down face put their text on the same baseline as the pickers
// beside them in one settings row.
TEST_P(DataEntryLookTest, TextBaselinesLineUpWithThePickerInOneRow) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* picker = new Lumo::Controls::Core::MaskedTimePicker(&row);
    picker->SetSelectedTime(QTime(12, 12, 12));
    auto* number = new Lumo::Controls::Core::NumericTextBox(&row);
    number->SetNumber(12.12);
    auto* integer = new Lumo::Controls::Core::PositiveIntegerTextBox(&row);
    integer->SetNumber(1212);
    auto* plain = new QLineEdit(QStringLiteral("1212"), &row);
    StyleClasses::Add(plain, QStringLiteral("regularTextBox"));
    auto* dropdown = new Lumo::Controls::Core::Dropdown(&row);
    dropdown->SetText(QStringLiteral("1212"));
    // Top alignment lets each widget keep its own height and start at the same y. Differences in
    // the ink row then come from the widgets and not from the layout centring or stretching them.
    for (QWidget* w : std::initializer_list<QWidget*>{picker, number, integer, plain, dropdown})
        layout->addWidget(w, 0, Qt::AlignTop);
    row.resize(700, 40);
    ShowAndWait(row);
    const QColor text = Key("TextFillColorPrimary");
    auto& pickerText = Require<QLineEdit>(*picker, "PART_MaskedTextBox");
    // The picker's inner line edit sets the reference row. The assertion has to stop the test when
    // no ink is found, since the other boxes could otherwise agree with it on -1.
    const int expected = LowestInkRow(row, pickerText, text, Key("ControlFillColorDefault"), 4, 40);
    ASSERT_GT(expected, 0);
    struct Probe {
        const char* name;
        QWidget* widget;
        QColor face;
    };
    for (const Probe& probe : {Probe{"NumericTextBox", number, Key("ControlFillColorDefault")},
                               Probe{"PositiveIntegerTextBox", integer, Key("ControlFillColorDefault")},
                               Probe{"regularTextBox", plain, Key("ControlFillColorDefault")},
                               Probe{"Dropdown", dropdown->TextBoxPart(), Key("ControlFillColorDefault")}})
        EXPECT_EQ(LowestInkRow(row, *probe.widget, text, probe.face, 4, 40), expected) << probe.name;
}

// Toolbar buttons take the bordered buttons' state effects: a frame 1.5 wide while focused from the
// keyboard, and the whole button at 0.9 opacity while disabled.
TEST_P(DataEntryLookTest, AToolbarButtonShowsTheFocusFrameAndTheDisabledOpacity) {
    RedBackdrop bar;
    auto* layout = new QHBoxLayout(&bar);
    // The margins leave a strip of bare red around the buttons, which is sampled later as the
    // colour beneath them.
    layout->setContentsMargins(10, 10, 10, 10);
    // The first button exists so that a real Tab press can move the focus to the second, and so
    // that the focus has somewhere to go afterwards.
    auto* first = new QPushButton(&bar);
    auto* button = new QPushButton(&bar);
    for (QPushButton* b : {first, button}) {
        StyleClasses::Add(b, QStringLiteral("toolbarButton"));
        b->setFixedSize(28, 28);
        layout->addWidget(b);
    }
    ShowAndWait(bar);
    first->setFocus(Qt::TabFocusReason);
    PressKey(*first, Qt::Key_Tab);
    ProcessEvents();
    ASSERT_TRUE(button->hasFocus());
    const QColor stroke = Key("ControlStrokeColorSecondary");
    const QColor face = Key("ControlFillColorSecondary");
    // At twice the scale the frame is three device pixels wide; at once, the second pixel is half frame.
    const QImage x2 = Grab(*button, 2.0);
    // The button is 28 high, so row 28 of the doubled picture is its middle. A frame of 1.5 covers
    // device pixels 0 to 2, and pixel 3 must already be face.
    for (int x : {0, 1, 2})
        EXPECT_TRUE(ColorNear(x2.pixelColor(x, 28), stroke, 3))
            << "device pixel " << x << ": " << x2.pixelColor(x, 28).name().toStdString() << " vs " << stroke.name().toStdString();
    EXPECT_TRUE(ColorNear(x2.pixelColor(3, 28), face, 3));
    // At normal scale the frame fills pixel 0 and half of pixel 1, so pixel 1 is the mean of
    // stroke and face: channels of 200 and 100 give 150. The tolerance is one wider here to allow
    // for rounding.
    const QColor half((stroke.red() + face.red()) / 2, (stroke.green() + face.green()) / 2, (stroke.blue() + face.blue()) / 2);
    EXPECT_TRUE(ColorNear(PixelAt(*button, QPoint(1, 14)), half, 4));

    // The focus is moved off first, so that the edge sampled below is the disabled stroke and not
    // the focus frame.
    first->setFocus(Qt::TabFocusReason);
    button->setEnabled(false);
    ProcessEvents();
    // The bar is grabbed instead of the button, because the opacity can only be seen where the
    // button is blended with what lies beneath it.
    const QImage shown = Grab(bar);
    const QColor under = shown.pixelColor(2, 2);  // the bar around the button
    // Nine tenths of the button's colour plus one tenth of the bar's. A red channel of 100 over a
    // bar of 255 gives 90 + 25.5, about 116.
    const auto blend = [&under](const QColor& c) {
        return QColor::fromRgbF(0.9f * c.redF() + 0.1f * under.redF(), 0.9f * c.greenF() + 0.1f * under.greenF(),
                                0.9f * c.blueF() + 0.1f * under.blueF());
    };
    const QPoint origin = button->mapTo(&bar, QPoint(0, 0));
    // The button has no text, so even its centre shows plain face.
    const QColor disabledFace = shown.pixelColor(origin + QPoint(14, 14));
    const QColor edge = shown.pixelColor(origin + QPoint(14, 0));
    EXPECT_TRUE(ColorNear(disabledFace, blend(Key("ControlFillColorDisabled")), 2))
        << disabledFace.name().toStdString() << " under " << under.name().toStdString();
    EXPECT_TRUE(ColorNear(edge, blend(Key("ControlStrokeColorDisabled")), 2)) << edge.name().toStdString();
}
