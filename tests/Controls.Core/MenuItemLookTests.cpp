// The looks of menu entries by their style classes, on real menus and menu bars, in both theme
// variants and at device-pixel ratios 1 and 2: entry heights, where the header text and the icon,
// check mark, chevron and shortcut text stand, and their colours in each state.
#include "App/Resources/AppTheme.h"
#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/Styles/MenuItemStyles.h"

#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::PresentationServices;
using namespace TestSupport;
using Lumo::Controls::Core::GlyphIcon;
using Lumo::Controls::Core::MenuEntryPart;
using Lumo::Controls::Core::MenuItemStyles;
namespace MenuState = Lumo::Controls::Core::MenuEntryState;

namespace {

const ThemeVariant MenuVariants[] = {ThemeVariant::Light, ThemeVariant::Dark};
const qreal MenuRatios[] = {1.0, 2.0};

std::string MenuCase(ThemeVariant variant, qreal ratio) {
    return std::string(variant == ThemeVariant::Dark ? "dark" : "light") + " at scale " + std::to_string(int(ratio));
}

QColor MenuBlend(const QColor& over, const QColor& under, double opacity) {
    auto mix = [opacity](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

int MenuChannelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Ink drawn in `expected`, and none in a colour standing out more from the background: a blend of a
// stronger colour would show that colour in the middle of its strokes.
testing::AssertionResult InkIn(const QImage& picture, const QRect& rect, const QColor& expected, const QColor& background,
                               std::initializer_list<QColor> stronger) {
    if (!ShowsInk(picture, rect, expected, 6))
        return testing::AssertionFailure() << "no ink in " << expected.name().toStdString();
    for (const QColor& other : stronger)
        if (MenuChannelDistance(other, background) > MenuChannelDistance(expected, background) + 6 &&
            ShowsInk(picture, rect, other, 6))
            return testing::AssertionFailure() << "ink in " << other.name().toStdString() << ", expected "
                                               << expected.name().toStdString();
    return testing::AssertionSuccess();
}

// The pixel of `rect` farthest from the background: the most covered pixel of a thin drawing.
QColor MenuStrongestInk(const QImage& picture, const QRect& rect, const QColor& background) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect physical = QRect(int(rect.left() * ratio), int(rect.top() * ratio), int(rect.width() * ratio),
                                 int(rect.height() * ratio))
                               .intersected(picture.rect());
    QColor strongest = background;
    for (int y = physical.top(); y <= physical.bottom(); ++y)
        for (int x = physical.left(); x <= physical.right(); ++x)
            if (MenuChannelDistance(picture.pixelColor(x, y), background) > MenuChannelDistance(strongest, background))
                strongest = picture.pixelColor(x, y);
    return strongest;
}

// How much of `ink` a pixel shows over the background (0 none, 1 all), on the channel where they differ most.
double MenuCoverage(const QColor& pixel, const QColor& ink, const QColor& background) {
    const int channels[3][3] = {{pixel.red(), ink.red(), background.red()},
                                {pixel.green(), ink.green(), background.green()},
                                {pixel.blue(), ink.blue(), background.blue()}};
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(channels[c][1] - channels[c][2]) > std::abs(channels[best][1] - channels[best][2])) best = c;
    return double(channels[best][0] - channels[best][2]) / double(channels[best][1] - channels[best][2]);
}

class MenuItemLookTest : public ::testing::Test {
protected:
    Orrivel::AppTheme look{ThemeVariant::Light};
    ThemeManager& theme = look.Theme();
    QMenu menu;

    QColor C(const char* key) const { return theme.Color(QString::fromLatin1(key)); }

    QAction* Entry(const QString& caption, const QString& styleClass) {
        QAction* action = menu.addAction(caption);
        if (!styleClass.isEmpty()) MenuItemStyles::AddClass(action, styleClass);
        return action;
    }

    void Popup() {
        menu.popup(QPoint(300, 300));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QApplication::processEvents();
    }

    // Runs `check` in both theme variants at both device-pixel ratios, with a trace naming the case.
    template <class Check>
    void EachLook(Check&& check) {
        for (ThemeVariant variant : MenuVariants) {
            SetTheme(theme, variant);
            for (qreal ratio : MenuRatios) {
                SCOPED_TRACE(MenuCase(variant, ratio));
                check(MenuCase(variant, ratio), ratio);
            }
        }
    }

    QRect Box(QAction* action) { return menu.actionGeometry(action); }
    // The entry's left part, where only its background or highlight shows.
    QPoint Gutter(QAction* action) { return QPoint(Box(action).left() + 3, Box(action).center().y()); }
    QRect HeaderArea(QAction* action) { return Box(action).adjusted(0, 0, -30, 0); }
};

} // namespace

TEST(MenuItemRulesTest, ALaterRuleWinsPropertyByProperty) {
    using Lumo::Controls::Core::MenuEntryProperty;
    const QStringList none;
    // A disabled entry's icon keeps the disabled colour while the pointer is over it.
    const auto icon = MenuItemStyles::Resolve({"subMenuItem"}, none, MenuState::PointerOver | MenuState::Disabled,
                                              MenuEntryPart::Icon);
    EXPECT_EQ(icon.Brush(MenuEntryProperty::Foreground),
              (std::variant<QString, QColor>(QStringLiteral("TextFillColorDisabled"))));
    EXPECT_EQ(icon.Number(MenuEntryProperty::Width), 14.0);
    // A dialog entry has no look of its own while open; a main entry has.
    EXPECT_FALSE(MenuItemStyles::Resolve({"dialogMenuItem"}, none, MenuState::Open, MenuEntryPart::Header)
                     .Brush(MenuEntryProperty::Foreground));
    EXPECT_TRUE(MenuItemStyles::Resolve({"mainMenuItem"}, none, MenuState::Open, MenuEntryPart::Header)
                    .Brush(MenuEntryProperty::Foreground));
    // The shortcut class only places the shortcut text; a context entry's icon gets no size.
    const QStringList both{"contextMenuItem", "shortcutMenuItem"};
    EXPECT_EQ(MenuItemStyles::Resolve(both, none, 0, MenuEntryPart::GestureText).Thickness(MenuEntryProperty::Margin),
              QMarginsF(24, 0, 12, 0));
    EXPECT_FALSE(MenuItemStyles::Resolve(both, none, 0, MenuEntryPart::Icon).Number(MenuEntryProperty::Width));
    // In a drop-down toolbar button's menu, the context class (a later file) sets the padding and the
    // icon's margin; the drop-down's height of 30 and icon size of 100 stay.
    const QStringList dropDown{"dropDownToolbarButton"};
    const auto entry = MenuItemStyles::Resolve({"contextMenuItem"}, dropDown, 0, MenuEntryPart::Entry);
    EXPECT_EQ(entry.Thickness(MenuEntryProperty::Padding), QMarginsF(15, 5, 0, 5));
    EXPECT_EQ(entry.Number(MenuEntryProperty::Height), 30.0);
    const auto flyoutIcon = MenuItemStyles::Resolve({"contextMenuItem"}, dropDown, 0, MenuEntryPart::Icon);
    EXPECT_EQ(flyoutIcon.Thickness(MenuEntryProperty::Margin), QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(flyoutIcon.Number(MenuEntryProperty::Width), 100.0);
    EXPECT_FALSE(MenuItemStyles::Resolve({"contextMenuItem"}, none, 0, MenuEntryPart::Entry).Number(MenuEntryProperty::Height));
}

TEST_F(MenuItemLookTest, EntriesInsideAMenuAre28HighButContextEntriesFollowTheirContent) {
    QAction* sub = Entry("Sub", "subMenuItem");
    QAction* parent = menu.addMenu(new QMenu("Parent", &menu));
    MenuItemStyles::AddClass(parent, "parentMenuItem");
    QAction* context = Entry("Context", "contextMenuItem");
    QAction* contextIcon = Entry("Context icon", "contextMenuItem");
    contextIcon->setIcon(GlyphIcon::Create("SaveGeometry", QString()));
    QAction* local = Entry("Local", "contextMenuItem");
    MenuItemStyles::SetLocalHeight(local, 26);
    Popup();
    const int text = QFontMetrics(menu.font()).height();
    EXPECT_EQ(Box(sub).height(), 28);
    EXPECT_EQ(Box(parent).height(), 28);
    EXPECT_EQ(Box(context).height(), text + 10);
    EXPECT_EQ(Box(contextIcon).height(), std::max(text, 16) + 10);
    EXPECT_EQ(Box(local).height(), 26);
}

TEST_F(MenuItemLookTest, HeaderPaddingAndColoursPerClassAndState) {
    struct Case {
        const char* Class;
        int Padding;
        double DisabledOpacity;
    };
    const Case cases[] = {{"subMenuItem", 10, 0.7}, {"parentMenuItem", 10, 1.0}, {"contextMenuItem", 15, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        menu.clear();
        QAction* rest = Entry("Hill", c.Class);
        QAction* off = Entry("Hill", c.Class);
        off->setEnabled(false);
        Popup();
        EachLook([&](const std::string& lookCase, qreal ratio) {
            const QColor back = C("MenuFlyoutPresenterBackground");
            menu.setActiveAction(nullptr);
            QImage picture = Grab(menu, ratio);
            const QRectF ink = InkBounds(picture, HeaderArea(rest), back);
            EXPECT_NEAR(ink.left() - Box(rest).left(), c.Padding, 1.01);
            EXPECT_TRUE(InkIn(picture, HeaderArea(rest), C("TextFillColorPrimary"), back, {}));
            EXPECT_TRUE(ColorNear(ColorAt(picture, Gutter(rest)), back));
            // Disabled: the disabled colour, drawn at 0.7 for an ordinary entry.
            const QColor disabled = MenuBlend(C("TextFillColorDisabled"), back, c.DisabledOpacity);
            EXPECT_TRUE(InkIn(picture, HeaderArea(off), disabled, back,
                              {C("TextFillColorDisabled"), C("TextFillColorPrimary")}));
            // Pointed at: the highlight of the layout area, the header in the primary colour.
            menu.setActiveAction(rest);
            picture = Grab(menu, ratio);
            SavePng(picture, QString("menu-%1-%2").arg(c.Class, lookCase.c_str()));
            const QColor highlight = C("SubtleFillColorSecondary");
            EXPECT_TRUE(ColorNear(ColorAt(picture, Gutter(rest)), highlight));
            EXPECT_TRUE(InkIn(picture, HeaderArea(rest), C("TextFillColorPrimary"), highlight, {}));
        });
        // Pressed: the pressed highlight while the button is down.
        SetTheme(theme, ThemeVariant::Light);
        menu.setActiveAction(rest);
        QTest::mousePress(&menu, Qt::LeftButton, {}, Box(rest).center());
        EXPECT_TRUE(ColorNear(ColorAt(Grab(menu), Gutter(rest)), C("SubtleFillColorTertiary")));
        QTest::mouseRelease(&menu, Qt::LeftButton, {}, Box(rest).center());
        menu.hide();
    }
}

TEST_F(MenuItemLookTest, ChevronsOfParentAndContextEntries) {
    QAction* parent = menu.addMenu(new QMenu("Presets", &menu));
    MenuItemStyles::AddClass(parent, "parentMenuItem");
    QAction* context = menu.addMenu(new QMenu("Jump", &menu));
    MenuItemStyles::AddClass(context, "contextMenuItem");
    // As tall as the parent entry, so that both chevrons fall on the same pixel grid.
    MenuItemStyles::SetLocalHeight(context, 28);
    Popup();
    EachLook([&](const std::string&, qreal ratio) {
        const QColor back = C("MenuFlyoutPresenterBackground");
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(enabled ? "enabled" : "disabled");
            parent->setEnabled(enabled);
            const QImage picture = Grab(menu, ratio);
            // The parent entry's chevron: 6 by 12, at the padding's edge.
            const QRect parentRight(Box(parent).right() - 20, Box(parent).top(), 21, Box(parent).height());
            const QRectF chevron = InkBounds(picture, parentRight, back);
            EXPECT_LE(chevron.width(), 6.01);
            EXPECT_GE(chevron.width(), 4.5);
            EXPECT_NEAR(chevron.height(), 12, 1.01);
            EXPECT_NEAR(Box(parent).right() + 1 - chevron.right(), 10, 1.01);
            // The context entry's chevron: 10 from the edge (its padding has no right side).
            const QRect contextRight(Box(context).right() - 20, Box(context).top(), 21, Box(context).height());
            const QRectF other = InkBounds(picture, contextRight, back);
            EXPECT_NEAR(Box(context).right() + 1 - other.right(), 10, 1.01);
            EXPECT_NEAR(other.height(), 12, 1.01);
            // Drawn alike, the two thin chevrons cover their pixels alike: the parent's shows the
            // primary text colour in every state, the context entry's the toolkit's secondary one.
            const double parentCover = MenuCoverage(MenuStrongestInk(picture, parentRight, back), C("TextFillColorPrimary"), back);
            const double contextCover = MenuCoverage(MenuStrongestInk(picture, contextRight, back), C("TextFillColorSecondary"), back);
            EXPECT_GT(parentCover, 0.4);
            EXPECT_NEAR(parentCover, contextCover, 0.06);
        }
    });
}

TEST_F(MenuItemLookTest, OrdinaryEntriesHold14By14IconsAndShowTheCheckMarkInTheIconColumn) {
    QAction* save = Entry("Save", "subMenuItem");
    save->setIcon(GlyphIcon::Create("SaveGeometry", QString()));
    QAction* classed = Entry("Open", "subMenuItem");
    classed->setIcon(GlyphIcon::Create("SaveGeometry", "glyphType8"));
    QAction* keep = Entry("Keep on Top", "subMenuItem");
    keep->setCheckable(true);
    keep->setChecked(true);
    QAction* context = Entry("Context", "contextMenuItem");
    context->setIcon(GlyphIcon::Create("SaveGeometry", QString()));
    Popup();
    EachLook([&](const std::string& lookCase, qreal ratio) {
        const QColor back = C("MenuFlyoutPresenterBackground");
        menu.setActiveAction(nullptr);
        QImage picture = Grab(menu, ratio);
        const auto iconArea = [&](QAction* a) { return QRect(Box(a).left(), Box(a).top(), 34, Box(a).height()); };
        const QRectF icon = InkBounds(picture, iconArea(save), back, 60);
        EXPECT_LE(icon.width(), 14.01);
        EXPECT_LE(icon.height(), 14.01);
        EXPECT_GE(std::max(icon.width(), icon.height()), 11);
        // Centred in the toolkit's 16-wide icon slot after the padding of 10.
        EXPECT_GE(icon.left() - Box(save).left(), 10 - 0.01);
        EXPECT_NEAR(icon.center().x() - Box(save).left(), 18, 1.01);
        EXPECT_NEAR(InkBounds(picture, Box(keep).adjusted(30, 0, 0, 0), back).left() - Box(keep).left(), 36, 1.01);
        // Without a glyph class the icon takes the secondary colour at rest.
        EXPECT_TRUE(InkIn(picture, iconArea(save), C("TextFillColorSecondary"), back, {C("TextFillColorPrimary")}));
        EXPECT_TRUE(ShowsInk(picture, iconArea(classed), C("GlyphType8Color"), 6));
        // The check mark lines up with the icons above it.
        const QRectF check = InkBounds(picture, iconArea(keep), back, 60);
        ASSERT_FALSE(check.isEmpty());
        EXPECT_NEAR(check.center().x(), icon.center().x(), 2.0);
        EXPECT_LE(check.width(), 14.01);
        // A context entry's icon gets the toolkit's 16 by 16.
        const QRectF contextIcon = InkBounds(picture, iconArea(context).adjusted(0, 0, -1, 0), back, 60);
        EXPECT_GT(std::max(contextIcon.width(), contextIcon.height()), 14.5);
        // Pointed at: the icon in the primary colour; a glyph class keeps its own.
        menu.setActiveAction(save);
        picture = Grab(menu, ratio);
        SavePng(picture, QString("menu-icons-%1").arg(lookCase.c_str()));
        EXPECT_TRUE(InkIn(picture, iconArea(save), C("TextFillColorPrimary"), C("SubtleFillColorSecondary"), {}));
        menu.setActiveAction(classed);
        EXPECT_TRUE(ShowsInk(Grab(menu, ratio), iconArea(classed), C("GlyphType8Color"), 6));
        // Disabled: the disabled colour.
        menu.setActiveAction(nullptr);
        save->setEnabled(false);
        EXPECT_TRUE(InkIn(Grab(menu, ratio), iconArea(save), C("TextFillColorDisabled"), back,
                          {C("TextFillColorSecondary"), C("TextFillColorPrimary")}));
        save->setEnabled(true);
    });
    keep->setChecked(false);
    EXPECT_TRUE(InkBounds(Grab(menu), QRect(Box(keep).left(), Box(keep).top(), 34, Box(keep).height()),
                          C("MenuFlyoutPresenterBackground"), 60)
                    .isEmpty());
}

TEST_F(MenuItemLookTest, ShortcutTextStands24AfterTheHeaderAnd12BeforeTheEdge) {
    QAction* entry = Entry("Find", "contextMenuItem");
    MenuItemStyles::AddClass(entry, "shortcutMenuItem");
    entry->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    entry->setShortcutVisibleInContextMenu(true);
    Popup();
    for (qreal ratio : MenuRatios) {
        SCOPED_TRACE(ratio);
        const QColor back = C("MenuFlyoutPresenterBackground");
        const QImage picture = Grab(menu, ratio);
        const QRect box = Box(entry);
        const QRectF all = InkBounds(picture, box, back);
        EXPECT_NEAR(box.right() + 1 - all.right(), 12, 1.5);
        const int gestureWidth = QFontMetrics(menu.font()).horizontalAdvance(QStringLiteral("Ctrl+K"));
        const QRectF header = InkBounds(picture, QRect(box.left(), box.top(), int(all.right()) - gestureWidth - box.left() - 2, box.height()), back);
        EXPECT_GE(all.right() - gestureWidth - header.right(), 24 - 1.5);
    }
}

TEST_F(MenuItemLookTest, TopLevelEntriesFillTheirBoxFromTheirClassOnABar) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* bar = new QMenuBar(&window);
    bar->setNativeMenuBar(false);
    bar->setFixedHeight(24);
    layout->addWidget(bar);
    layout->addStretch();
    window.resize(400, 120);
    QAction* main = bar->addMenu(new QMenu("File", bar));
    MenuItemStyles::AddClass(main, "mainMenuItem");
    QAction* dialog = bar->addMenu(new QMenu("Data", bar));
    MenuItemStyles::AddClass(dialog, "dialogMenuItem");
    QAction* local = bar->addMenu(new QMenu("Edit", bar));
    MenuItemStyles::AddClass(local, "dialogMenuItem");
    MenuItemStyles::SetLocalPadding(local, QMarginsF(3, 0, 12, 0));
    ShowAndWait(window);
    // The bar's own places in the window's picture.
    const auto at = [&](QPoint p) { return bar->mapTo(&window, p); };
    const auto inWindow = [&](QRect r) { return QRect(at(r.topLeft()), r.size()); };
    EachLook([&](const std::string& lookCase, qreal ratio) {
        const QImage picture = Grab(window, ratio);
        SavePng(picture, QString("menu-bar-%1").arg(lookCase.c_str()));
        const QColor base = C("SolidBackgroundFillColorBase");
        const QColor secondary = C("SolidBackgroundFillColorSecondary");
        // Each entry's background over the window's, 28 high and centred: across the whole bar of 24.
        for (int y : {0, 12, 23}) {
            EXPECT_TRUE(ColorNear(ColorAt(picture, at({bar->actionGeometry(main).left() + 2, y})), base));
            EXPECT_TRUE(ColorNear(ColorAt(picture, at({bar->actionGeometry(dialog).left() + 2, y})), secondary));
        }
        // The bar itself lets the window show.
        EXPECT_TRUE(ColorNear(ColorAt(picture, at({bar->width() - 5, 12})), base));
        // The header 10 from the entry's left (3 with the local padding), centred on the bar.
        const auto headerInk = [&](QAction* a, const QColor& back) {
            return InkBounds(picture, inWindow(bar->actionGeometry(a).intersected(bar->rect())), back);
        };
        EXPECT_NEAR(headerInk(main, base).left() - at(bar->actionGeometry(main).topLeft()).x(), 10, 1.01);
        EXPECT_NEAR(headerInk(dialog, secondary).left() - at(bar->actionGeometry(dialog).topLeft()).x(), 10, 1.01);
        EXPECT_NEAR(headerInk(local, secondary).left() - at(bar->actionGeometry(local).topLeft()).x(), 3, 1.01);
        EXPECT_NEAR(headerInk(main, base).center().y(), at({0, 12}).y(), 2.0);
        EXPECT_TRUE(InkIn(picture, inWindow(bar->actionGeometry(main).intersected(bar->rect())), C("TextFillColorPrimary"), base, {}));
    });
    // Open: the toolkit's highlight over the entry, the header still primary.
    SetTheme(theme, ThemeVariant::Light);
    bar->setActiveAction(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->menu()));
    const QImage open = Grab(window);
    SavePng(open, "menu-bar-open");
    const QColor highlight = C("SubtleFillColorSecondary");
    EXPECT_TRUE(ColorNear(ColorAt(open, at({bar->actionGeometry(main).left() + 4, 12})), highlight));
    EXPECT_TRUE(InkIn(open, inWindow(bar->actionGeometry(main).intersected(bar->rect())), C("TextFillColorPrimary"),
                      highlight, {}));
    main->menu()->hide();
    bar->setActiveAction(nullptr);
    // Disabled: the disabled text colour, no highlight.
    main->setEnabled(false);
    EXPECT_TRUE(InkIn(Grab(window), inWindow(bar->actionGeometry(main).intersected(bar->rect())), C("TextFillColorDisabled"),
                      C("SolidBackgroundFillColorBase"), {C("TextFillColorPrimary")}));
}
