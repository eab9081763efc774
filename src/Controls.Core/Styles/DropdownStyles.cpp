#include "Controls.Core/Styles/DropdownStyles.h"

#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownList.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void DropdownStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    const QString combo = WithClass(StyleRules::TypeOf(DropdownComboBox::staticMetaObject), QStringLiteral("dropdownComboBox"));
    // The field: 24 high; its own selection text transparent in every state. The combo box paints
    // its frame itself (in the order rest, pointer over, focus, open plain list, held accent,
    // disabled); these are the colours of each state.
    styles.Add(StyleRule{combo,
                         {Dynamic("min-height", "DataEntryControlHeight", "px"),
                          Dynamic("max-height", "DataEntryControlHeight", "px"), Literal("color", "transparent"),
                          Literal("border", "0px none"), Literal("padding", "0px"),
                          Dynamic("qproperty-Background", "ControlFillColorDefault"),
                          Dynamic("qproperty-BorderBrush", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-PointerOverBackground", "ControlFillColorSecondary"),
                          Dynamic("qproperty-PointerOverBorderBrush", "ControlStrokeColorSecondary"),
                          Dynamic("qproperty-FocusBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-FocusBorderBrush", "SystemAccentColor"),
                          Dynamic("qproperty-DisabledBackground", "ControlFillColorDisabled"),
                          Dynamic("qproperty-DisabledBorderBrush", "ControlStrokeColorDisabled"),
                          Dynamic("qproperty-GlyphColor", "TextFillColorPrimary"),
                          Dynamic("qproperty-DisabledGlyphColor", "TextFillColorDisabled")}});
    for (const QString& state : {QStringLiteral(":hover"), QStringLiteral(":focus"), QStringLiteral(":pressed"),
                                 QStringLiteral(":disabled")})
        styles.Add(StyleRule{combo + state, {Literal("color", "transparent")}});

    // The open list: rows in the primary text colour, a subtle fill under the pointer, the light
    // accent (at 60 %) behind the highlighted row; a frame around the list.
    const QString list = StyleRules::TypeOf(DropdownList::staticMetaObject);
    styles.Add(StyleRule{list,
                         {Dynamic("qproperty-ItemForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-ItemPointerOverBackground", "SubtleFillColorSecondary"),
                          Dynamic("qproperty-ItemSelectedBackground", "SystemAccentColorLight2"),
                          Dynamic("background-color", "SolidBackgroundFillColorBase"), Literal("border", "0px none")}});
    styles.Add(StyleRule{StyleRules::TypeOf(DropdownPopup::staticMetaObject),
                         {Dynamic("background-color", "SolidBackgroundFillColorBase"), Literal("border", "1px solid"),
                          Dynamic("border-color", "ControlStrokeColorDefault")}});

    // The text over the first column: no frame or fill of its own in any state.
    const QString text = WithClass(QStringLiteral("QLineEdit"), QStringLiteral("dropdownTextBox"));
    for (const QString& state : {QString(), QStringLiteral(":hover"), QStringLiteral(":focus"), QStringLiteral(":disabled")})
        styles.Add(StyleRule{text + state,
                             {Literal("background-color", "transparent"), Literal("border", "0px none"),
                              Literal("padding", "3px 7px 4px 7px")}});
    // The text sits on the bottom of its padding, as in the pickers and text boxes beside it.
    styles.Add(StyleRule{text,
                         {Dynamic("color", "TextFillColorPrimary"),
                          Literal("qproperty-alignment", "'AlignLeft | AlignBottom'")}});
    // The searchable drop-down's search field while its list is open: the secondary fill inside an
    // accent frame over the first column. (The open list holds the keyboard, so the field is
    // marked by the control's "editing" property rather than by its focus.)
    styles.Add(StyleRule{text + QStringLiteral("[editing=\"true\"]"),
                         {Dynamic("background-color", "ControlFillColorSecondary"), Literal("border", "1px solid"),
                          Dynamic("border-color", "SystemAccentColor"), Literal("border-radius", "4px"),
                          Literal("padding", "2px 6px 3px 6px")}});
    styles.Add(StyleRule{text + QStringLiteral(":disabled"), {Dynamic("color", "TextFillColorDisabled")}});
}

} // namespace Lumo::Controls::Core
