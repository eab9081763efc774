// Renders every chart glyph and application icon, loaded the way the application loads them, into
// PNG contact sheets for review by eye.
//
//     orrivel-contactsheet <output folder>
//
// glyphs-64.png and glyphs-16.png: the 46 glyphs placed as the wheel places them (outline bounds
// centred, longer side scaled to the size), dark ink on white above light ink on #181C22.
// glyphs-16-zoom.png: the 16 px sheet enlarged four times, pixel for pixel.
// icons.png: the application and chart icons at 16, 24 and 48 px in both colour schemes.
#include "App/Resources/AppResources.h"
#include "Controls.Charts/ChartGlyphPathData.h"
#include "Controls.Charts/ChartGlyphs.h"
#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lumo::PresentationServices::Geometry;

struct Scheme {
    QColor ink;
    QColor paper;
};
const Scheme kLight{QColor("#14181E"), QColor("#FFFFFF")};
const Scheme kDark{QColor("#D5DDE4"), QColor("#181C22")};

// Fills the path with its bounding box centred in the cell and its longer side scaled to size.
void Place(QPainter& painter, const QPainterPath& path, QPointF centre, double size, const QColor& ink) {
    const QRectF box = path.boundingRect();
    const double longer = std::max(box.width(), box.height());
    if (longer <= 0) return;
    const double scale = size / longer;
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    painter.fillPath(t.map(path), ink);
}

struct Item {
    std::string label;
    Geometry geometry;
};

QImage Sheet(const std::vector<Item>& items, const std::vector<double>& sizes, int columns, bool labels) {
    const double largest = *std::max_element(sizes.begin(), sizes.end());
    const int cellW = static_cast<int>(labels ? std::max(largest * sizes.size() + 12 * sizes.size(), 150.0)
                                              : largest * 1.75 * sizes.size());
    const int cellH = static_cast<int>(largest * 1.5 + (labels ? 18 : 0));
    const int rows = static_cast<int>((items.size() + columns - 1) / columns);
    QImage image(columns * cellW, 2 * rows * cellH, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    painter.setFont(font);
    int panel = 0;
    for (const Scheme& scheme : {kLight, kDark}) {
        const int top = panel * rows * cellH;
        painter.fillRect(0, top, image.width(), rows * cellH, scheme.paper);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int col = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
            const double x0 = col * cellW, y0 = top + row * cellH;
            double x = x0 + 6;
            for (double size : sizes) {
                Place(painter, *items[i].geometry, QPointF(x + size / 2, y0 + largest * 0.75), size, scheme.ink);
                x += labels ? size + 12 : size * 1.75;
            }
            if (labels) {
                painter.setPen(scheme.ink);
                painter.drawText(QRectF(x0 + 2, y0 + largest * 1.5, cellW - 4, 16), Qt::AlignLeft,
                                 QString::fromStdString(items[i].label));
            }
        }
        ++panel;
    }
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrivel-contactsheet <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    // Glyphs, through the same lookups the wheel makes.
    std::vector<Item> glyphs;
    for (int sign = 0; sign < 12; ++sign)
        glyphs.push_back({Lumo::Controls::Charts::ChartGlyphPathData()[sign].key,
                          Lumo::Controls::Charts::ChartGlyphs::GetSign(sign)});
    for (const auto& [number, key] : Lumo::Controls::Charts::ChartGlyphCatalog::BodyKeys()) {
        Geometry geometry;
        Lumo::Controls::Charts::ChartGlyphs::TryGetBody(number, geometry);
        std::string label(key);
        label = label.substr(5, label.size() - 10) + " " + std::to_string(number);
        glyphs.push_back({label, geometry});
    }
    for (Item& item : glyphs)
        if (item.label.rfind("Chart", 0) == 0) item.label = item.label.substr(5, item.label.size() - 10);

    // Icons, looked up from inside a window of the chart library: its own icons first, then the
    // application resources and the application's style list.
    Lumo::PresentationServices::ThemeManager theme;
    Orrivel::AppResources::Populate(theme.ApplicationResources());
    Orrivel::AppResources::PopulateStyles(theme);
    QWidget chartWindow;
    Lumo::Controls::Charts::AttachChartLibraryResources(chartWindow);
    std::vector<Item> icons;
    for (std::string_view key : Lumo::Controls::Core::ApplicationIconKeys())
        icons.push_back({std::string(key), theme.FindGeometry(&chartWindow, QString::fromUtf8(key))});
    for (const char* key : {"ClockGeometry", "TimeSeparatorGeometry"})
        icons.push_back({key, theme.FindGeometry(&chartWindow, QString::fromLatin1(key))});
    for (Item& item : icons)
        if (item.label.size() > 8 && item.label.ends_with("Geometry")) item.label.resize(item.label.size() - 8);

    const QImage small = Sheet(glyphs, {16}, 12, false);
    const QImage zoom = small.scaled(small.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool ok = Save(Sheet(glyphs, {64}, 8, true), out.filePath("glyphs-64.png")) &&
                    Save(small, out.filePath("glyphs-16.png")) && Save(zoom, out.filePath("glyphs-16-zoom.png")) &&
                    Save(Sheet(icons, {16, 24, 48}, 7, true), out.filePath("icons.png"));
    return ok ? 0 : 1;
}
