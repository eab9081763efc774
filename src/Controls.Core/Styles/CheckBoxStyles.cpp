#include "Controls.Core/Styles/CheckBoxStyles.h"

#include "Controls.Core/ResourceDictionaries/CheckBoxResourceDictionary.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

#include <memory>

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void CheckBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    auto shared = std::make_shared<PresentationServices::ResourceDictionary>();
    CheckBoxResourceDictionary::Populate(*shared);
    styles.Resources().AddMergedDictionary(std::move(shared));
    for (const QString& state : {QString(), QStringLiteral(":hover"), QStringLiteral(":pressed"), QStringLiteral(":disabled")}) {
        styles.Add(StyleRule{QStringLiteral("QCheckBox") + state,
                             {Literal("min-width", "10px"), Dynamic("min-height", "CheckBoxMinHeight", "px"),
                              Dynamic("color", "TextFillColorPrimary")}});
    }
}

} // namespace Lumo::Controls::Core
