#include "Controls.Core/Styles/LabelStyles.h"

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::StyleRule;
namespace Selectors = PresentationServices::Selectors;

void LabelStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The label carries no background, so drawing its text at 0.95 of the colour's opacity is the
    // whole label at 0.95. No disabled rule: a caption in a disabled panel looks as when enabled.
    const QString label = Selectors::WithClass(QStringLiteral("QLabel"), RegularLabelClass);
    styles.Add(StyleRule{label,
                         {{QStringLiteral("color"), DynamicResource{QStringLiteral("TextFillColorPrimary"), {}, 0.95}},
                          {QStringLiteral("font-size"), QStringLiteral("11px")},
                          {QStringLiteral("padding"), QStringLiteral("2px 2px 3px 2px")},
                          {QStringLiteral("qproperty-alignment"), QStringLiteral("'AlignLeft | AlignBottom'")}}});
    styles.Add(
        StyleRule{label + QStringLiteral(":disabled"),
                  {{QStringLiteral("color"), DynamicResource{QStringLiteral("TextFillColorPrimary"), {}, 0.95}}}});
}

} // namespace Lumo::Controls::Core
