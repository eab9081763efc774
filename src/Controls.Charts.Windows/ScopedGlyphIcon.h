#pragma once
// Icons drawn from a geometry resource that is looked up from a widget's own resource scope first
// (the chart window's "ClockGeometry" lives only in the chart library's dictionary, which the window
// attaches to itself), in the colour of a glyph class, as Controls.Core's GlyphIcon draws them. The
// geometry and the colour are looked up at every paint, so a theme switch recolours the icon.
#include <QIcon>
#include <QString>

class QWidget;

namespace Lumo::Controls::Charts {

class ScopedGlyphIcon {
public:
    ScopedGlyphIcon() = delete;

    // `scope` may go away before the icon; the icon then looks in the application's resources only.
    static QIcon Create(const QWidget* scope, const QString& geometryKey, const QString& glyphClass);
};

} // namespace Lumo::Controls::Charts
