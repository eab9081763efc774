#pragma once
// Icons drawn from a geometry resource in a glyph colour of the palette. The glyph class names the
// colour ("glyphType1" .. "glyphType12" take "GlyphType<N>Color"); a disabled icon takes
// "GlyphDisabledColor", and an icon without a class "TextFillColorSecondary" ("TextFillColorDisabled"
// when disabled). The colours are looked up at every paint, so a theme switch recolours every menu
// item and button that shows such an icon as soon as it repaints.
#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

class QWidget;

namespace Lumo::Controls::Core {

class GlyphIcon {
public:
    GlyphIcon() = delete;

    static QIcon Create(const QString& geometryKey, const QString& glyphClass);
    // The same, with the geometry looked up from `scope`'s own resources first (a window that attaches
    // a resource dictionary of its own, such as the chart window's clock). `scope` may go away before
    // the icon; the icon then looks in the application's resources only.
    static QIcon Create(const QWidget* scope, const QString& geometryKey, const QString& glyphClass);
    // The glyph class of an icon made here (empty for a glyph without one); none for any other icon.
    static std::optional<QString> GlyphClassOf(const QIcon& icon);
    // The palette key of the colour for a glyph class, enabled or disabled.
    static QString ColorKeyFor(const QString& glyphClass, bool enabled);
};

} // namespace Lumo::Controls::Core
