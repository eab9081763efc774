/*
 * Checks the focus rectangle of ToolkitStyle by drawing it into a small transparent image and
 * reading the pixels. The style takes its FocusAdornerTheme from the theme manager's resources and
 * falls back to the underlying style when there is none. The same style object serves before and
 * after the resource is added, so the lookup has to happen at drawing time.
 */
#include "PresentationServices/Styling/ToolkitTheme.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

QImage DrawFocusRect(const QStyle& style) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    // Starts from alpha 0 everywhere, so that PaintedPixels can count any pixel with some alpha as
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(5, 5, 30, 20);
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // No widget is passed, so there is no element scope to search and the adorner has to come from
    // the application's resources.
    style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
    painter.end();
    return image;
}

int PaintedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

} // namespace

TEST(ToolkitStyleTest, TheFocusRectangleIsDrawnFromTheAdornerResource) {
    ThemeManager theme(ThemeVariant::Light);
    ToolkitStyle style(&theme);
    // Without an adorner resource the underlying style draws its own focus rectangle.
    EXPECT_GT(PaintedPixels(DrawFocusRect(style)), 0);

    auto adorner = std::make_shared<ResourceDictionary>();
    adorner->Add(FocusAdornerKey, QVariant::fromValue(FocusAdornerTheme{QMargins(1, 1, 1, 1), QMargins(2, 2, 2, 2),
                                                                        QColor(Qt::red), QMargins(1, 1, 1, 1),
                                                                        QColor(Qt::blue)}));
    theme.ApplicationResources().AddMergedDictionary(adorner);
    const QImage framed = DrawFocusRect(style);
    // Outer frame from (4,4) 32x22, two wide; inner frame one wide inside it.
    EXPECT_EQ(framed.pixelColor(4, 4), QColor(Qt::red));
    // The option's rectangle starts at x = 5 and is moved out by 1 to x = 4. Two red columns cover
    // 4 and 5, the blue one covers 6, and the middle stays empty.
    EXPECT_EQ(framed.pixelColor(5, 15), QColor(Qt::red));
    EXPECT_EQ(framed.pixelColor(6, 15), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(framed.pixel(20, 15)), 0);

    // The application's adorner: no width, transparent colours, so nothing at all.
    ThemeManager off(ThemeVariant::Dark);
    // An adorner that draws nothing differs from a missing one: the entry is found, so the
    // fallback rectangle must not appear.
    off.ApplicationResources().Add(FocusAdornerKey,
                                   QVariant::fromValue(FocusAdornerTheme{{}, {}, QColor::fromRgba(0x00FFFFFFu), {},
                                                                         QColor::fromRgba(0x00FFFFFFu)}));
    ToolkitStyle offStyle(&off);
    EXPECT_EQ(PaintedPixels(DrawFocusRect(offStyle)), 0);
}
