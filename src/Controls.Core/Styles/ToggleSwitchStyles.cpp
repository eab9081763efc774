/*
 * Hands a self-painting switch its colours and frame widths through qproperty- declarations, which
 * set Qt properties on the widget. Every rule has the same selector without a pseudo-state: the
 * state is part of the property's name, and the switch receives the values for all states
 * together. Each name after qproperty- must therefore match a property that ToggleSwitch declares.
 */
#include "Controls.Core/Styles/ToggleSwitchStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "Controls.Core/ToggleSwitch.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void ToggleSwitchStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The switch paints itself; these are its colours and frame widths per state. Its whole area
    // takes the pointer. The track and knob colours fade over 150 ms.
    const QString toggle = WithClass(StyleRules::TypeOf(ToggleSwitch::staticMetaObject), ToggleSwitch::StyleClass);
    // The one ordinary style sheet declaration here; the rules after it set properties of the
    // switch.
    styles.Add(StyleRule{toggle, {Dynamic("color", "TextFillColorPrimary")}});
    styles.Add(StyleRule{toggle,
                         {Dynamic("qproperty-TrackBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-TrackBorderBrush", "ControlStrokeColorDefault"),
                          Literal("qproperty-TrackBorderThickness", "1")}});
    // There is no thickness for the pointer-over state, only a fill and a stroke.
    styles.Add(StyleRule{toggle,
                         {Dynamic("qproperty-PointerOverTrackBackground", "ControlFillColorSecondary"),
                          Dynamic("qproperty-PointerOverTrackBorderBrush", "ControlStrokeColorSecondary")}});
    // The fill is the same as at rest, so focus shows in the frame alone. A width of 1.5 is
    // possible because it is a property value and not a style sheet border, which draws whole
    // pixels.
    styles.Add(StyleRule{toggle,
                         {Dynamic("qproperty-FocusTrackBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-FocusTrackBorderBrush", "SystemAccentColor"),
                          Literal("qproperty-FocusTrackBorderThickness", "1.5")}});
    styles.Add(StyleRule{toggle,
                         {Dynamic("qproperty-DisabledTrackBackground", "ControlFillColorDisabled"),
                          Dynamic("qproperty-DisabledTrackBorderBrush", "ControlStrokeColorDisabled"),
                          Literal("qproperty-DisabledTrackBorderThickness", "1")}});
    // Whether the switch is on or off changes the knob's fill but none of the track values above.
    styles.Add(StyleRule{toggle, {Dynamic("qproperty-KnobOffFill", "ControlStrokeColorDefault")}});
    styles.Add(StyleRule{toggle, {Dynamic("qproperty-KnobOnFill", "ControlStrokeColorSecondary")}});
    styles.Add(StyleRule{toggle, {Dynamic("qproperty-PointerOverKnobOffFill", "TextFillColorTertiary")}});
    styles.Add(StyleRule{toggle, {Dynamic("qproperty-PointerOverKnobOnFill", "TextFillColorSecondary")}});
    // One fill serves the disabled knob in both the on and the off position.
    styles.Add(StyleRule{toggle, {Dynamic("qproperty-DisabledKnobFill", "GlyphDisabledColor")}});
}

} // namespace Lumo::Controls::Core
