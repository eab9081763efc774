/*
 * Produces window icons in two ways: by decoding an image from the Qt resources, or by filling a
 * geometry from the theme's resources. The drawn path looks up geometry and colour at the moment
 * of the call, fits the shape into a 32 x 32 logical frame and returns a plain bitmap. That bitmap
 * does not follow later theme changes, so a caller who wants the new colour has to ask for a new
 * icon. Failed lookups end in an absent icon or the fallback colour rather than an exception.
 */
#include "DialogServices/IconHelper.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Lumo::DialogServices {

using PresentationServices::Geometry;
using PresentationServices::ThemeManager;

namespace {

// Application scope first, then the window's own resources and its ancestors'.
std::optional<QVariant> FindResource(const ThemeManager& theme, const QString& key, const QWidget* scope) {
    if (auto found = theme.TryFindResource(key)) return found;
    if (scope) return theme.TryFindResource(scope, key);
    return std::nullopt;
}

// A null geometry stands for three cases alike: key not found, resource of another type, and a
// lookup that throws.
Geometry FindPathGeometry(const ThemeManager& theme, const QString& key, const QWidget* scope) {
    try {
        const auto value = FindResource(theme, key, scope);
        if (!value || !value->canConvert<Geometry>()) return nullptr;
        return value->value<Geometry>();
    } catch (const std::exception&) {
        // Malformed path data fails its first lookup: the window then has no icon.
        return nullptr;
    }
}

QColor FillColor(const ThemeManager& theme, const QWidget* scope) {
    try {
        if (auto value = FindResource(theme, IconHelper::FillColorKey, scope)) {
            return theme.ColorOf(*value, IconHelper::FillColorKey);
        }
    } catch (const std::exception&) {
        // Not a colour: the fallback below.
    }
    return QColor::fromRgba(0xFF000000u);
}

} // namespace

std::optional<QIcon> IconHelper::CreateWindowIconFromAsset(const QString& assetPath) {
    const QString trimmed = assetPath.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QString path = trimmed;
    // A leading slash is dropped before the prefix is added, so "/Assets/x.png" and "Assets/x.png"
    // both become ":/Assets/x.png"; text already starting with a colon is kept.
    if (!path.startsWith(QLatin1Char(':'))) path = QStringLiteral(":/") + (path.startsWith('/') ? path.mid(1) : path);
    if (!QFile::exists(path)) return std::nullopt;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return QIcon(QPixmap::fromImage(image));
}

QImage IconHelper::RenderGeometryIcon(const QString& key, double paddingFactor, const QWidget* scope,
                                      double devicePixelRatio) {
    const ThemeManager* theme = ThemeManager::Current();
    if (!theme || key.isEmpty()) return {};
    const Geometry geometry = FindPathGeometry(*theme, key, scope);
    if (!geometry) return {};
    const QRectF bounds = geometry->boundingRect();
    const double w = bounds.width();
    const double h = bounds.height();
    // Written as a negated comparison so that NaN is refused along with zero; a purely horizontal
    // or vertical line also ends here, which keeps the divisions below defined.
    if (!(w > 0) || !(h > 0)) return {};

    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded to whole device pixels: a ratio of 1.5 gives 48. The ratio set on the image lets the
    // painter keep working in logical units.
    const int side = static_cast<int>(std::lround(IconSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(3780); // 96 dots per inch
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);

    // Scale to fit the free side and centre; the drawing is in the 32 x 32 frame whatever the ratio.
    const double available = (1.0 - paddingFactor) * IconSize;
    // The smaller factor keeps the proportions. Bounds of 16 x 8 with padding 0.1 leave 28.8 free,
    // so s = min(1.8, 3.6) = 1.8 and the drawing measures 28.8 x 14.4, with margins of 1.6 and
    // 8.8.
    const double s = std::min(available / w, available / h);
    QTransform transform;
    // Points are scaled first and translated afterwards, although the calls stand the other way
    // round; the origin offset is therefore multiplied by s.
    transform.translate(-bounds.x() * s + (IconSize - w * s) / 2, -bounds.y() * s + (IconSize - h * s) / 2);
    transform.scale(s, s);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor fill = FillColor(*theme, scope);
    painter.setBrush(fill);
    painter.setTransform(transform);
    painter.drawPath(*geometry);
    // Painting ends before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

std::optional<QIcon> IconHelper::CreateWindowIconFromStreamGeometry(const QString& key, double paddingFactor,
                                                                    const QWidget* scope) {
    const QImage base = RenderGeometryIcon(key, paddingFactor, scope, 1.0);
    if (base.isNull()) return std::nullopt;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(base));
    // The same drawing for high-density screens, so the title bar shows it sharp there too.
    icon.addPixmap(QPixmap::fromImage(RenderGeometryIcon(key, paddingFactor, scope, 2.0)));
    return icon;
}

} // namespace Lumo::DialogServices
