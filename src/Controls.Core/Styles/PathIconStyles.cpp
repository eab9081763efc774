#include "Controls.Core/Styles/PathIconStyles.h"

#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/PathIcon.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "Controls.Core/Styles/ToolbarButtonStyles.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void PathIconStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString icon = StyleRules::TypeOf(PathIcon::staticMetaObject);
    const QString listIcon = WithClass(icon, ListPathIconClass);
    styles.Add(StyleRule{listIcon,
                         {Literal("qproperty-IconWidth", "14"), Literal("qproperty-IconHeight", "14"),
                          Literal("qproperty-MarginLeft", "8"), Literal("qproperty-MarginTop", "0"),
                          Literal("qproperty-MarginRight", "0"), Literal("qproperty-MarginBottom", "0"),
                          Dynamic("color", "TextFillColorPrimary")}});
    styles.Add(StyleRule{listIcon + QStringLiteral(":disabled"), {Dynamic("color", "TextFillColorDisabled")}});

    // The glyph colours: six blocks of twelve, the enabled colour of each class before its disabled
    // colour, on its own and then as the content of either kind of toolbar button. A later rule wins
    // where two match, so an icon with two classes shows the higher one's colour and a disabled icon
    // always shows the disabled colour.
    const QString toolbarButton =
        WithClass(QStringLiteral("QPushButton"), ToolbarButtonStyles::ToolbarButtonClass) + QStringLiteral(" > ");
    const QString dropDownButton =
        WithClass(QStringLiteral("QPushButton"), DropDownToolbarButtonStyles::DropDownToolbarButtonClass) +
        QStringLiteral(" > ");
    for (const QString& parent : {QString(), toolbarButton, dropDownButton}) {
        for (const bool enabled : {true, false}) {
            for (int n = 1; n <= 12; ++n) {
                const QString glyphClass = QStringLiteral("glyphType%1").arg(n);
                styles.Add(StyleRule{parent + WithClass(icon, glyphClass) + (enabled ? QString() : QStringLiteral(":disabled")),
                                     {Dynamic("color", GlyphIcon::ColorKeyFor(glyphClass, enabled))}});
            }
        }
    }
}

} // namespace Lumo::Controls::Core
