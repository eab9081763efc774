/*
 * Applies style classes to real widgets and checks the result twice: in the fonts and margins Qt
 * reports, and in the pixels of a grabbed window. A test puts a styled widget beside an unstyled
 * one, shows the window so that styles and layout take effect, and then runs the same pixel checks
 * in the light and the dark theme. The variant has to be set before the expected colours are read
 * and the window is grabbed, because both follow the fixture's current theme.
 */
#include "Controls.Charts/Styles/ChartsStyleSheet.h"

#include "App/Resources/AppTheme.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;
using Lumo::Controls::Charts::ChartsStyleSheet;

namespace {

class ChartsStyleSheetTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    // Refers to the manager inside app, so app must stay declared above it: members are
    // initialised in declaration order.
    ThemeManager& theme = app.Theme();
};

// QRect's bottom and right are the last row and column inside it, hence the <= in both loops. The
// match is exact, so blended pixels at the edge of a glyph are not counted.
int CountPixels(const QImage& image, const QRect& area, const QColor& color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == color;
    return n;
}

QImage GrabWindow(QWidget& window) {
    // Pending events, such as restyling after a variant change, are handled first so that the grab
    // shows the new theme. Callers index the image with child geometry, which relies on one image
    // pixel per layout pixel.
    QApplication::processEvents();
    return window.grab().toImage();
}

} // namespace

TEST_F(ChartsStyleSheetTest, GroupHeaderIsSemiBold14InTheSecondaryTextColourWith8Below) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* header = new QLabel("Major Aspects");
    auto* plain = new QLabel("Major Aspects");
    StyleClasses::Add(header, ChartsStyleSheet::GroupHeaderClass);
    layout->addWidget(header);
    layout->addWidget(plain);
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(header->font().pixelSize(), 14);
    EXPECT_EQ(header->font().weight(), QFont::DemiBold);
    EXPECT_EQ(QFontInfo(header->font()).family(), "Inter");
    EXPECT_EQ(QFontInfo(header->font()).styleName(), "Semi Bold");
    EXPECT_EQ(header->contentsMargins(), QMargins(0, 0, 0, 8));
    EXPECT_EQ(header->rect().bottom() - header->contentsRect().bottom(), 8);
    EXPECT_EQ(plain->font().pixelSize(), 12);
    EXPECT_EQ(plain->contentsMargins(), QMargins(0, 0, 0, 0));

    for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        theme.SetVariant(variant);
        const QColor secondary = theme.Color("TextFillColorSecondary");
        const QColor background = theme.Color("SolidBackgroundFillColorBase");
        EXPECT_EQ(header->palette().color(QPalette::WindowText), secondary);
        const QImage image = GrabWindow(window);
        // Cuts the 8 px bottom margin off the label, leaving the part that holds the text.
        const QRect text = header->geometry().adjusted(0, 0, 0, -8);
        // Fully covered glyph pixels show the secondary colour itself; the 8 px below stay empty.
        EXPECT_GT(CountPixels(image, text, secondary), 10);
        // Bottom is the last row inside the label, so starting 7 above it gives 8 rows: with a
        // bottom of 29 the gap covers rows 22 to 29.
        const QRect gap(header->x(), header->geometry().bottom() - 7, header->width(), 8);
        EXPECT_EQ(CountPixels(image, gap, background), gap.width() * gap.height());
        // The plain label keeps the primary text colour.
        EXPECT_EQ(CountPixels(image, plain->geometry(), secondary), 0);
    }
}

TEST_F(ChartsStyleSheetTest, MessageBannerHasABorderRoundedCornersAndPadding) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* banner = new QFrame;
    StyleClasses::Add(banner, ChartsStyleSheet::MessageBannerClass);
    auto* plain = new QFrame;
    for (QFrame* frame : {banner, plain}) {
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(new QLabel("The chart engine is still starting up."));
        layout->addWidget(frame);
    }
    // QLabel derives from QFrame, so this guards against the banner style reaching derived classes
    // that carry the same class name.
    auto* label = new QLabel("A label does not become a banner");
    StyleClasses::Add(label, ChartsStyleSheet::MessageBannerClass);
    layout->addWidget(label);
    window.resize(320, 160);
    window.show();
    QApplication::processEvents();

    // 11 is the 1 px border plus 10 px of padding, and 7 is the border plus 6 px.
    EXPECT_EQ(banner->contentsRect(), banner->rect().adjusted(11, 7, -11, -7));
    EXPECT_EQ(plain->contentsRect(), plain->rect());
    EXPECT_EQ(label->contentsRect(), label->rect());

    for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        theme.SetVariant(variant);
        const QColor stroke = theme.Color("ControlStrokeColorDefault");
        const QColor fill = theme.Color("SystemChromeMediumColor");
        const QColor background = theme.Color("SolidBackgroundFillColorBase");
        const QImage image = GrabWindow(window);
        const QRect b = banner->geometry();
        const int midY = b.center().y();
        EXPECT_EQ(image.pixelColor(b.left(), midY), stroke);
        EXPECT_EQ(image.pixelColor(b.right(), midY), stroke);
        EXPECT_EQ(image.pixelColor(b.center().x(), b.top()), stroke);
        // One pixel in from the edge is already fill, which proves the border is exactly 1 px
        // wide.
        EXPECT_EQ(image.pixelColor(b.left() + 1, midY), fill);
        // This pixel lies inside the 7 px corner square but within the arc: its centre is about
        // 3.8 px from the arc's centre, so it must be filled.
        EXPECT_EQ(image.pixelColor(b.left() + 5, b.top() + 3), fill);
        // Radius 7: the corner pixel lies outside the rounded frame.
        EXPECT_EQ(image.pixelColor(b.topLeft()), background);
        EXPECT_EQ(image.pixelColor(b.bottomRight()), background);

        const QRect p = plain->geometry();
        EXPECT_EQ(image.pixelColor(p.left(), p.center().y()), background);
        EXPECT_EQ(image.pixelColor(label->geometry().left(), label->geometry().center().y()), background);
    }
}
