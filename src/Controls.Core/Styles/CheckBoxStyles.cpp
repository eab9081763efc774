#include "Controls.Core/Styles/CheckBoxStyles.h"

#include "Controls.Core/ResourceDictionaries/CheckBoxResourceDictionary.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Theming/ThemeBrush.h"

#include <memory>

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
using PresentationServices::ThemeBrush;

void CheckBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    auto shared = std::make_shared<PresentationServices::ResourceDictionary>();
    CheckBoxResourceDictionary::Populate(*shared);
    styles.Resources().AddMergedDictionary(std::move(shared));
    // The box's focused look (the default fill with an accent frame 1.5 wide) and the tick's width,
    // which the toolkit style reads when it draws a check box; every other state takes the
    // dictionary's brushes.
    auto brush = [](const char* colorKey) {
        return QVariant::fromValue(std::make_shared<const ThemeBrush>(ThemeBrush{QString::fromLatin1(colorKey)}));
    };
    styles.Resources().AddDeferred(QStringLiteral("CheckBoxCheckBackgroundFillFocused"),
                                   [brush] { return brush("ControlFillColorDefault"); });
    styles.Resources().AddDeferred(QStringLiteral("CheckBoxCheckBackgroundStrokeFocused"),
                                   [brush] { return brush("SystemAccentColor"); });
    styles.Resources().Add(QStringLiteral("CheckBoxFocusStrokeThickness"), 1.5);
    styles.Resources().Add(QStringLiteral("CheckBoxCheckGlyphCheckedWidth"), 10.0);
    for (const QString& state : {QString(), QStringLiteral(":hover"), QStringLiteral(":pressed"), QStringLiteral(":disabled")}) {
        styles.Add(StyleRule{QStringLiteral("QCheckBox") + state,
                             {Literal("min-width", "10px"), Dynamic("min-height", "CheckBoxMinHeight", "px"),
                              Dynamic("color", "TextFillColorPrimary")}});
    }
}

} // namespace Lumo::Controls::Core
