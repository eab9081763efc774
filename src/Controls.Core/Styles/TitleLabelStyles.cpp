/*
 * Adds two rules for QLabel widgets of one style class, a resting look and a disabled one, with
 * the colours given as resource keys.
 */
#include "Controls.Core/Styles/TitleLabelStyles.h"

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::StyleRule;
namespace Selectors = PresentationServices::Selectors;

void TitleLabelStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString label = Selectors::WithClass(QStringLiteral("QLabel"), TitleLabelClass);
    // The text is aligned to the bottom of the label, above a bottom padding of 3 where the other
    // sides have 2.
    styles.Add(StyleRule{label,
                         {{QStringLiteral("font-size"), QStringLiteral("13px")},
                          {QStringLiteral("color"), DynamicResource{QStringLiteral("TextFillColorPrimary"), {}}},
                          {QStringLiteral("padding"), QStringLiteral("2px 2px 3px 2px")},
                          {QStringLiteral("qproperty-alignment"), QStringLiteral("'AlignLeft | AlignBottom'")}}});
    // Replaces the colour alone; size, padding and alignment still come from the rule above.
    styles.Add(StyleRule{label + QStringLiteral(":disabled"),
                         {{QStringLiteral("color"), DynamicResource{QStringLiteral("TextFillColorDisabled"), {}}}}});
}

} // namespace Lumo::Controls::Core
