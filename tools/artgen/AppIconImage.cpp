// Renders the application's icon image from its glyph (AppIconGeometry, the same path data the
// window icons and the About dialog's glyph are drawn from): the glyph in white on an accent-blue
// disc, so that it reads on the light and the dark theme alike. Run it after changing the glyph
// and commit the picture it writes.
//
//     orrivel-appiconimage <repository folder>
#include "Controls.Core/ResourceDictionaries/DrawnIconPathData.h"
#include "PresentationServices/PathGeometry.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const char* markup = nullptr;
    for (const auto& entry : Lumo::Controls::Core::DrawnIconPathData())
        if (std::strcmp(entry.key, "AppIconGeometry") == 0) markup = entry.markup;
    if (!markup) {
        std::fprintf(stderr, "AppIconGeometry is missing from the drawn icons\n");
        return 1;
    }
    const QPainterPath glyph = Lumo::PresentationServices::ParsePathGeometry(markup);

    // 256 pixels: sharp at the About dialog's 60 x 60 on screens up to 4x.
    constexpr int Side = 256;
    constexpr double Margin = 4;
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF2563EB));  // the light theme's accent
    painter.drawEllipse(QRectF(Margin, Margin, Side - 2 * Margin, Side - 2 * Margin));

    // The glyph centred in the disc, its longer side 70 % of the disc's.
    const QRectF bounds = glyph.boundingRect();
    const double scale = 0.70 * (Side - 2 * Margin) / std::max(bounds.width(), bounds.height());
    painter.translate(Side / 2.0, Side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.setBrush(Qt::white);
    painter.drawPath(glyph);
    painter.end();

    const std::string path = std::string(argv[1]) + "/src/App/Resources/Assets/Images/orrivel-icon.png";
    if (!image.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
