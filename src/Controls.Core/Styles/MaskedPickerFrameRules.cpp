#include "Controls.Core/Styles/MaskedPickerFrameRules.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core::MaskedPickerFrameRules {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void AddStateFrames(PresentationServices::StyleCollection& styles, const QString& picker) {
    styles.Add(StyleRule{picker,
                         {Dynamic("qproperty-PointerOverBackground", "ControlFillColorSecondary"),
                          Dynamic("qproperty-PointerOverBorderBrush", "ControlStrokeColorSecondary")}});
    styles.Add(StyleRule{picker,
                         {Dynamic("qproperty-FocusBackground", "ControlFillColorSecondary"),
                          Dynamic("qproperty-FocusBorderBrush", "SystemAccentColor"),
                          Literal("qproperty-FocusBorderThickness", "1.5")}});
    styles.Add(StyleRule{picker,
                         {Dynamic("qproperty-DisabledBackground", "ControlFillColorDisabled"),
                          Dynamic("qproperty-DisabledBorderBrush", "ControlStrokeColorDisabled")}});
}

void AddRestingFrame(PresentationServices::StyleCollection& styles, const QString& picker,
                     const PresentationServices::Setter& borderThickness) {
    styles.Add(StyleRule{picker,
                         {Dynamic("min-height", "DataEntryControlHeight", "px"),
                          Dynamic("max-height", "DataEntryControlHeight", "px"),
                          Dynamic("qproperty-Background", "ControlFillColorDefault"),
                          Dynamic("qproperty-BorderBrush", "ControlStrokeColorDefault"), borderThickness,
                          Literal("qproperty-CornerRadius", "3")}});
}

void AddBorderlessText(PresentationServices::StyleCollection& styles, const QString& textBox) {
    for (const QString& state : {QString(), QStringLiteral(":hover"), QStringLiteral(":focus"), QStringLiteral(":disabled")}) {
        styles.Add(StyleRule{textBox + state, {Literal("background-color", "transparent"), Literal("border", "0px none")}});
    }
    for (const QString& state : {QString(), QStringLiteral(":hover"), QStringLiteral(":focus")}) {
        styles.Add(StyleRule{textBox + state, {Dynamic("color", "TextFillColorPrimary")}});
    }
}

void Add(PresentationServices::StyleCollection& styles, const QString& picker) {
    const QString text = picker + QStringLiteral(" > QLineEdit#PART_MaskedTextBox");
    const QString button = picker + QStringLiteral(" > #PART_DropDownButton");
    // The picker: 24 high, rounded 3, a 1-wide frame in the control colours. The frame is painted by
    // the picker itself (a style sheet cannot draw its 1.5-wide focus frame); these are its colours.
    AddRestingFrame(styles, picker, Literal("qproperty-BorderThickness", "1"));
    // The picker's padding (7, 2, 5, 3) is the text part's padding.
    styles.Add(StyleRule{text, {Literal("padding", "2px 5px 3px 7px")}});
    AddBorderlessText(styles, text);
    // Pointer over, focus within and disabled frames; the picker fades between them over 100 ms.
    AddStateFrames(styles, picker);
    styles.Add(StyleRule{text + QStringLiteral(":disabled"), {Dynamic("color", "TextFillColorDisabled")}});
    // The chevron; the button itself draws it at 0.85 (0.7 of that while disabled) and turns it.
    styles.Add(StyleRule{button, {Dynamic("qproperty-GlyphColor", "TextFillColorPrimary")}});
}

} // namespace Lumo::Controls::Core::MaskedPickerFrameRules
