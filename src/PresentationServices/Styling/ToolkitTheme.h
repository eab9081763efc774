#pragma once
// The standard control look under the application style sheet: Qt's Fusion style, coloured by a
// QPalette built from the palette keys, with the focus rectangle drawn from the "AdornerLayer"
// resource, plus the few sheet rules that give menus and combo-box drop-downs the palette's
// presenter colours.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QColor>
#include <QMargins>
#include <QMetaType>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>

namespace Lumo::PresentationServices {

class ThemeManager;

// The focus adorner every control shows with keyboard focus: an outer and an inner frame. Stored in
// the resources under the key "AdornerLayer".
struct FocusAdornerTheme {
    QMargins Margin;
    QMargins OuterThickness;
    QColor OuterColor;
    QMargins InnerThickness;
    QColor InnerColor;
};

inline constexpr const char* FocusAdornerKey = "AdornerLayer";

class ToolkitStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Fusion underneath; the theme manager answers the focus adorner (it may go away before the style).
    explicit ToolkitStyle(const ThemeManager* theme);
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    QPointer<const ThemeManager> m_theme;
};

namespace ToolkitTheme {
// The QPalette of the variant in force.
QPalette BuildPalette(const ThemeManager& theme);
// Rules of the toolkit theme that read palette keys named after the toolkit's own resources.
void Populate(StyleCollection& styles);
} // namespace ToolkitTheme

} // namespace Lumo::PresentationServices

Q_DECLARE_METATYPE(Lumo::PresentationServices::FocusAdornerTheme)
