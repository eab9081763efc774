#include "App/Resources/AppTheme.h"
#include "Controls.Core/SharedStylePalette.h"

#include "TestSupport/WindowTest.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

// QScrollBar's option set-up is protected; named through a class that makes it public it is asked
// of any scroll bar, with the bar's own override.
struct ScrollBarAccess : QScrollBar {
    using QScrollBar::initStyleOption;
};

qint64 StylePaletteKey(const QScrollBar& bar) {
    QStyleOptionSlider option;
    (bar.*(&ScrollBarAccess::initStyleOption))(&option);
    return option.palette.cacheKey();
}

// A palette with the same colours as `palette` but a cache key of its own.
QPalette EqualCopy(const QPalette& palette) {
    QPalette copy(palette);
    const QColor window = copy.color(QPalette::Window);
    copy.setColor(QPalette::Window, window == Qt::black ? Qt::white : Qt::black);
    copy.setColor(QPalette::Window, window);
    return copy;
}

std::unique_ptr<QListWidget> ListToScroll(bool sharedPalette) {
    auto list = std::make_unique<QListWidget>();
    if (sharedPalette) UseSharedPaletteScrollBars(*list);
    for (int row = 0; row < 60; ++row) list->addItem(QStringLiteral("Row %1").arg(row));
    list->resize(160, 120);
    return list;
}

} // namespace

TEST(SharedStylePaletteTest, EqualPalettesShareOneKeyAndOthersKeepTheirOwn) {
    QPalette first(QColor(Qt::darkCyan));
    const QPalette shared = SharedStylePalette(first);
    EXPECT_EQ(shared.cacheKey(), first.cacheKey());

    const QPalette equal = EqualCopy(first);
    ASSERT_NE(equal.cacheKey(), first.cacheKey());
    EXPECT_EQ(SharedStylePalette(equal).cacheKey(), first.cacheKey());

    QPalette other = EqualCopy(first);
    other.setColor(QPalette::Disabled, QPalette::Button, Qt::red);
    EXPECT_EQ(SharedStylePalette(other).cacheKey(), other.cacheKey());
    EXPECT_EQ(SharedStylePalette(EqualCopy(first)).cacheKey(), first.cacheKey());
}

TEST(SharedStylePaletteTest, OnlyTheMostRecentLooksAreKept) {
    const QPalette old(QColor(Qt::darkMagenta));
    SharedStylePalette(old);
    // Enough other looks to push the old one out: it is not held on to for ever.
    for (int shade = 0; shade < 16; ++shade) SharedStylePalette(QPalette(QColor(shade * 8, 40, 90)));
    const QPalette again = EqualCopy(old);
    EXPECT_EQ(SharedStylePalette(again).cacheKey(), again.cacheKey());
}

TEST(SharedStylePaletteTest, ScrollBarsOfTwoListsHandTheStyleOneKeyAndStillScroll) {
    Orrivel::AppTheme look{ThemeVariant::Light};
    // Under the application's look every list's scroll bar has a palette key of its own, so the
    // style's cached pictures are filed anew for each list.
    std::array plain{ListToScroll(false), ListToScroll(false)};
    for (auto& list : plain) ShowAndWait(*list);
    ASSERT_NE(StylePaletteKey(*plain[0]->verticalScrollBar()), StylePaletteKey(*plain[1]->verticalScrollBar()));

    std::array shared{ListToScroll(true), ListToScroll(true)};
    for (auto& list : shared) ShowAndWait(*list);
    for (auto& list : shared) {
        ASSERT_TRUE(qobject_cast<SharedPaletteScrollBar*>(list->verticalScrollBar()));
        ASSERT_TRUE(qobject_cast<SharedPaletteScrollBar*>(list->horizontalScrollBar()));
    }
    EXPECT_EQ(StylePaletteKey(*shared[0]->verticalScrollBar()), StylePaletteKey(*shared[1]->verticalScrollBar()));

    // The shared palette only names the look: in either theme, and after switching, the lists look
    // exactly as with their own palettes.
    for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SCOPED_TRACE(variant == ThemeVariant::Dark ? "dark" : "light");
        look.Theme().SetVariant(variant);
        ProcessEvents();
        const QImage own = Grab(*plain[0]);
        EXPECT_EQ(Grab(*shared[0]), own);
        EXPECT_EQ(Grab(*shared[1]), own);
    }

    // The replaced bar still drives the list and appears when the rows overflow.
    QListWidget& list = *shared[0];
    QScrollBar& bar = *list.verticalScrollBar();
    EXPECT_TRUE(bar.isVisible());
    const auto lastRowShown = [&] { return list.viewport()->rect().intersects(list.visualItemRect(list.item(59))); };
    EXPECT_FALSE(lastRowShown());
    bar.setValue(bar.maximum());
    EXPECT_TRUE(lastRowShown());
}
