#include "Controls.Core/Styles/GroupedListBoxStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void GroupedListBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    styles.Add(StyleRule{WithClass(QStringLiteral("QWidget"), QStringLiteral("bodyGroupRow")),
                         {Literal("background-color", "transparent")}});
    // The name has no background: its text at 0.9 of the colour's opacity is the whole name at 0.9.
    // The list's own rule for the labels of its rows (also when disabled) is more specific than the
    // class alone, so the name is also selected inside the list.
    const QString name = WithClass(QStringLiteral("QLabel"), QStringLiteral("bodyGroupName"));
    const QString list = WithClass(QStringLiteral("QListView"), QStringLiteral("listBox"));
    styles.Add(StyleRule{name + QStringLiteral(", ") + list + QStringLiteral(" ") + name + QStringLiteral(", ") + list +
                             QStringLiteral(":disabled ") + name,
                         {Literal("font-weight", "600"),
                          {QStringLiteral("color"),
                           PresentationServices::DynamicResource{QStringLiteral("TextFillColorPrimary"), {}, 0.9}}}});
    styles.Add(StyleRule{WithClass(QStringLiteral("QWidget"), QStringLiteral("bodyGroupChevron")),
                         {Dynamic("color", "TextFillColorPrimary")}});
}

} // namespace Lumo::Controls::Core
