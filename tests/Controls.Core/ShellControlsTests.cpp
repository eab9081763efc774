// The small controls of the main window: glyph colours by class, the theme switch, toolbar keyboard
// navigation, and the asset image converter's cache.
#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/ThemeSwitch.h"
#include "Controls.Core/ToolbarKeyboardNavigation.h"
#include "Controls.Core/ValueConverters/AssetPathToImageConverter.h"
#include "App/Resources/AppTheme.h"
#include "Common/Exceptions.h"
#include "TestSupport/WindowTest.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

using namespace Lumo::Controls::Core;
using namespace TestSupport;
using Lumo::PresentationServices::ThemeVariant;

// Types 1, 8 and 12 have a colour of their own when enabled and share one disabled colour. Type 13
// and an icon with no class use the secondary text colour instead, with the text's own disabled
// colour.
TEST(GlyphIcon, EachClassTakesItsOwnColourAndTheDisabledOne) {
    struct Case {
        const char* Class;
        const char* Enabled;
        const char* Disabled;
    };
    for (const Case& c : {Case{"glyphType1", "GlyphType1Color", "GlyphDisabledColor"},
                          Case{"glyphType8", "GlyphType8Color", "GlyphDisabledColor"},
                          Case{"glyphType12", "GlyphType12Color", "GlyphDisabledColor"},
                          Case{"glyphType13", "TextFillColorSecondary", "TextFillColorDisabled"},
                          Case{"", "TextFillColorSecondary", "TextFillColorDisabled"}}) {
        EXPECT_EQ(GlyphIcon::ColorKeyFor(c.Class, true), c.Enabled) << c.Class;
        EXPECT_EQ(GlyphIcon::ColorKeyFor(c.Class, false), c.Disabled) << c.Class;
    }
}

TEST(GlyphIcon, PaintsInThePaletteColourOfTheVariantInForce) {
    Orrivel::AppTheme look(ThemeVariant::Light);
    const QIcon icon = GlyphIcon::Create("SettingsGeometry", "glyphType8");
    // Counts the pixels within 3 of the wanted colour. The colour is looked up on each call, so
    // after a theme change the same lambda tests against the new theme.
    auto countColour = [&](QIcon::Mode mode, const QString& key) {
        const QImage image = icon.pixmap(QSize(32, 32), mode).toImage();
        const QColor expected = look.Theme().Color(key);
        int hits = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColorNear(image.pixelColor(x, y), expected, 3)) ++hits;
        return hits;
    };
    // More than 20 of the 32 x 32 = 1024 pixels is a low bar that still needs a solid area;
    // blended pixels at the glyph's edges mostly fall outside the tolerance.
    EXPECT_GT(countColour(QIcon::Normal, "GlyphType8Color"), 20);
    EXPECT_GT(countColour(QIcon::Disabled, "GlyphDisabledColor"), 20);
    SetTheme(look.Theme(), ThemeVariant::Dark);
    // The icon was created under Light and is not created again, so it has to pick its colour when
    // it is painted.
    EXPECT_GT(countColour(QIcon::Normal, "GlyphType8Color"), 20);
}

TEST(ThemeSwitch, FollowsClicksAndCarriesItsClass) {
    Orrivel::AppTheme look(ThemeVariant::Light);
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* themeSwitch = new ThemeSwitch(&host);
    themeSwitch->setObjectName("ThemeSwitch");
    layout->addWidget(themeSwitch);
    ShowAndWait(host);
    EXPECT_EQ(themeSwitch->size(), QSize(36, 23));
    EXPECT_TRUE(themeSwitch->property("classes").toStringList().contains("themeSwitch"));
    QSignalSpy toggled(themeSwitch, &QAbstractButton::toggled);
    Click(*themeSwitch);
    EXPECT_TRUE(themeSwitch->isChecked());
    themeSwitch->setChecked(false);
    // One signal from the click and one from setChecked(false), which emits because the state
    // really changes.
    EXPECT_EQ(toggled.count(), 2);
    // The moon is one disc; the sun a smaller disc whose long rays reach the 163.84 box's edges.
    const auto moon = look.Theme().FindGeometry("MoonGeometry")->boundingRect();
    const auto sun = look.Theme().FindGeometry("SunGeometry")->boundingRect();
    // 35.84 + 92.16 = 128, which leaves 35.84 on the right of the 163.84 box as well: the moon is
    // centred across it.
    EXPECT_NEAR(moon.width(), 92.16, 0.01);
    EXPECT_NEAR(moon.left(), 35.84, 0.01);
    EXPECT_NEAR(sun.left(), 0.0, 0.01);
    EXPECT_NEAR(sun.right(), 163.84, 0.01);
    // 81.92 is half of 163.84, the middle of the box and of the sun's disc.
    EXPECT_TRUE(look.Theme().FindGeometry("SunGeometry")->contains(QPointF(81.92, 81.92)));
    // 49 units to the right of the centre, at x = 130.92, lies between the disc and the rays.
    EXPECT_FALSE(look.Theme().FindGeometry("SunGeometry")->contains(QPointF(81.92 + 49, 81.92)))
        << "a gap around the disc";
    // Its pictures: the track and the moon (off) or the sun (on) in the theme's grey, never the same
    // picture for both states. (Saved for a person to look at too.)
    MoveTo(host, QPoint(host.width() - 1, host.height() - 1));
    // The click above went to the switch, so its hover state is cleared by hand as well as by
    // moving the pointer. A hovered switch could otherwise be painted differently in the pictures
    // below.
    themeSwitch->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(themeSwitch, &leave);
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(look.Theme(), variant);
        const QString theme = variant == ThemeVariant::Light ? "light" : "dark";
        const QColor grey = look.Theme().Color(themeSwitch, "SystemChromeGrayColor");
        QImage pictures[2];
        // The bool doubles as the array index: pictures[0] is off and pictures[1] is on. Setting
        // the state explicitly also undoes the checked state left by the previous theme's round.
        for (const bool on : {false, true}) {
            themeSwitch->setChecked(on);
            pictures[on] = Grab(*themeSwitch);
            SavePng(pictures[on], QString("theme-switch-%1-%2").arg(on ? "on" : "off", theme));
            // The switch is 36 x 23, so rows 8 to 14 are its vertical middle. Columns 0 to 2 catch
            // the track's edge, and columns 14 to 21 in the next check catch the centre, where the
            // icon is.
            EXPECT_TRUE(ShowsInk(pictures[on], QRect(0, 8, 3, 7), grey, 40)) << "the track's left edge";
            EXPECT_TRUE(ShowsInk(pictures[on], QRect(14, 8, 8, 7), grey)) << "the icon's middle";
        }
        EXPECT_NE(pictures[0], pictures[1]) << theme.toStdString();
    }
    SetTheme(look.Theme(), ThemeVariant::Light);
}

// A line edit followed by a toolbar of four buttons, built anew for each test. The edit gives
// focus a place outside the toolbar to start from and return to.
class ToolbarTest : public ::testing::Test {
protected:
    // Declared before toolbar, whose initialiser takes its address. The other widgets are its
    // descendants and are deleted with it, so the raw pointers here own nothing.
    QWidget window;
    QWidget* toolbar = new QWidget(&window);
    QLineEdit* before = nullptr;
    std::vector<QPushButton*> buttons;

    void SetUp() override {
        auto* outer = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        outer->addWidget(before);
        outer->addWidget(toolbar);
        auto* row = new QHBoxLayout(toolbar);
        for (int i = 0; i < 4; ++i) {
            auto* b = new QPushButton(QString::number(i), toolbar);
            b->setObjectName(QStringLiteral("B%1").arg(i));
            row->addWidget(b);
            buttons.push_back(b);
        }
        // Switched on when all four buttons are in place; the tests add none to the toolbar
        // afterwards.
        ToolbarKeyboardNavigation::SetIsToolbar(toolbar, true);
        ShowAndWait(window);
    }
};

TEST_F(ToolbarTest, LeftAndRightMoveWithoutWrappingAndSkipWhatCannotTakeFocus) {
    // With button 2 disabled the path to the right is 0, 1, 3, and Left from 3 goes back to 1.
    buttons[2]->setEnabled(false);
    buttons[0]->setFocus(Qt::TabFocusReason);
    PressKey(*buttons[0], Qt::Key_Right);
    EXPECT_TRUE(buttons[1]->hasFocus());
    PressKey(*buttons[1], Qt::Key_Right);
    EXPECT_TRUE(buttons[3]->hasFocus()) << "the disabled button is skipped";
    PressKey(*buttons[3], Qt::Key_Right);
    EXPECT_TRUE(buttons[3]->hasFocus()) << "no wrap-around";
    PressKey(*buttons[3], Qt::Key_Left);
    EXPECT_TRUE(buttons[1]->hasFocus());
}

TEST_F(ToolbarTest, TabReturnsToTheButtonUsedLastUntilItCannotTakeFocus) {
    buttons[0]->setFocus(Qt::TabFocusReason);
    PressKey(*buttons[0], Qt::Key_Right);
    PressKey(*buttons[1], Qt::Key_Right);
    // Arrow moves alone are enough to update the remembered button; nothing has been clicked.
    EXPECT_EQ(ToolbarKeyboardNavigation::RememberedButton(toolbar), buttons[2]);
    before->setFocus();
    PressKey(*before, Qt::Key_Tab);
    // Tab enters at button 2, where the focus last was, and not at the first button.
    EXPECT_TRUE(buttons[2]->hasFocus());
    before->setFocus();
    // The focus has already moved to the line edit, so hiding the button does not itself shift it.
    // Only the remembered target becomes unusable, and Tab falls back to button 0.
    buttons[2]->setVisible(false);
    PressKey(*before, Qt::Key_Tab);
    EXPECT_TRUE(buttons[0]->hasFocus());
}

TEST_F(ToolbarTest, AClickActsWithoutTakingTheFocus) {
    auto* plain = new QPushButton("plain", &window);
    window.layout()->addWidget(plain);
    // This button is outside the toolbar and has to be given the behaviour explicitly. The
    // toolbar's own buttons, checked further down, have it without such a call here.
    ToolbarKeyboardNavigation::SetKeepsFocusOnPointerPress(plain, true);
    // The window is already on screen, so the new child is shown explicitly to be there for the
    // click.
    plain->show();
    before->setFocus();
    QSignalSpy clicked(plain, &QPushButton::clicked);
    Click(*plain);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(before->hasFocus());
    QSignalSpy toolbarClicked(buttons[1], &QPushButton::clicked);
    Click(*buttons[1]);
    EXPECT_EQ(toolbarClicked.count(), 1);
    EXPECT_TRUE(before->hasFocus());
}

TEST(AssetPathToImageConverter, CachesPerAddressAndRefusesWhatItCannotLoad) {
    using ValueConverters::AssetPathToImageConverter;
    // An image from Qt's own widget resources, so the test needs no asset of the application.
    const QString asset = ":/qt-project.org/styles/commonstyle/images/standardbutton-apply-16.png";
    // The count is static and shared by the whole process, so the checks are relative to this
    // value. The image must not have been loaded earlier in the same run, or the first conversion
    // would come from the cache and add nothing.
    const int loadsBefore = AssetPathToImageConverter::LoadCount();
    auto first = AssetPathToImageConverter::Convert(QVariant(asset));
    // Passed as a plain string where the first call passed a variant; both must reach the same
    // cache entry.
    auto second = AssetPathToImageConverter::Convert(asset);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isNull());
    EXPECT_EQ(first->cacheKey(), second->cacheKey()) << "the same image object";
    EXPECT_EQ(AssetPathToImageConverter::LoadCount(), loadsBefore + 1);

    // An empty variant, empty or blank text and a number are not addresses. They give no image and
    // no exception, and the count shows that no load was tried.
    for (const QVariant& nothing : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("  ")), QVariant(42)})
        EXPECT_FALSE(AssetPathToImageConverter::Convert(nothing).has_value());
    EXPECT_EQ(AssetPathToImageConverter::LoadCount(), loadsBefore + 1);

    EXPECT_THROW(AssetPathToImageConverter::Convert(QStringLiteral("Assets/none.png")), Lumo::IOException);
    EXPECT_THROW(AssetPathToImageConverter::Convert(QStringLiteral("Assets/none.png")), Lumo::IOException)
        << "a failure caches nothing";
    // Failed attempts count too: one good load and two failures make 3. Had the first failure been
    // cached, the total would be 2.
    EXPECT_EQ(AssetPathToImageConverter::LoadCount(), loadsBefore + 3);
    // The conversion goes one way only, and the reverse throws whatever it is given.
    EXPECT_THROW(AssetPathToImageConverter::ConvertBack(QVariant()), Lumo::NotSupportedException);
}

} // namespace

#include "Controls.Core/TabControlBehavior.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Follows Shift+Tab backwards through a page: from the second edit to the first, then out to the
// tab bar. The behaviour is switched on through static calls and nothing here switches it off
// again.
TEST(TabControlBehavior, ShiftTabFromThePagesFirstStopGoesToTheTabHeader) {
    Lumo::Controls::Core::TabControlBehavior::Initialize();
    // A repeated call must do no harm: the key handling checked below has to work the same after
    // it.
    Lumo::Controls::Core::TabControlBehavior::Initialize();
    EXPECT_TRUE(Lumo::Controls::Core::TabControlBehavior::IsInitialized());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    // Created without a parent, because addTab hands the page to the tab widget, which then owns
    // it.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* first = new QLineEdit(page);
    auto* second = new QLineEdit(page);
    pageLayout->addWidget(first);
    pageLayout->addWidget(second);
    tabs->addTab(page, "Page");
    tabs->addTab(new QWidget, "Other");
    TestSupport::ShowAndWait(window);

    second->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so a plain Key_Tab would not
    // stand for the same key press.
    TestSupport::PressKey(*second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first->hasFocus()) << "from the second control Shift+Tab moves back as usual";
    TestSupport::PressKey(*first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(tabs->tabBar()->hasFocus()) << "from the first it goes to the header";
}

} // namespace
