#pragma once
// Window icons: from an image asset of the application, or drawn from a geometry resource in the
// theme's secondary text colour.
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace Lumo::DialogServices {

class IconHelper {
public:
    IconHelper() = delete;

    // Side of the window-icon bitmap in pixels (at 96 dots per inch).
    static constexpr int IconSize = 32;
    // Colour key of the icon's fill; opaque black when the key is missing or not a colour.
    static inline const QString FillColorKey = QStringLiteral("TextFillColorSecondary");

    // A window icon read from an application asset (a Qt resource path such as ":/Assets/x.png";
    // "Assets/x.png" is read as ":/Assets/x.png"); none for blank text, a missing asset or one that
    // cannot be decoded.
    static std::optional<QIcon> CreateWindowIconFromAsset(const QString& assetPath);

    // A window icon drawn from the geometry resource with that key, looked up in the application's
    // resources and then from the scope window upward, for the theme variant in force; none when
    // no theme exists, nothing is found, the resource is not a geometry or it has no extent.
    static std::optional<QIcon> CreateWindowIconFromStreamGeometry(const QString& key, double paddingFactor,
                                                                   const QWidget* scope);

    // The bitmap of such an icon at a device pixel ratio (1 gives the 32 x 32 bitmap; 2 the same
    // drawing at 64 x 64 device pixels for high-density screens); a null image when there is none.
    static QImage RenderGeometryIcon(const QString& key, double paddingFactor, const QWidget* scope,
                                     double devicePixelRatio = 1.0);
};

} // namespace Lumo::DialogServices
