/*
 * Builds the style rules of a push-button class from its name and three colour keys. Populate adds
 * a base rule with the full geometry, then state rules that override only colours and font weight,
 * so padding, corners and border style carry over from the base. The caller's keys reach the rest,
 * hover and focus rules; the other colours are fixed here.
 */
#include "Controls.Core/Styles/ButtonStyleRules.h"

namespace Lumo::Controls::Core::ButtonStyleRules {

using PresentationServices::DynamicResource;
using PresentationServices::StyleRule;
namespace Selectors = PresentationServices::Selectors;

namespace {
// For keys held in a QString, such as the members of Colours; the second member of the resource
// stays empty.
DynamicResource Colour(const QString& key) {
    return DynamicResource{key, {}};
}
DynamicResource Colour(const char* key) {
    return DynamicResource{QString::fromLatin1(key), {}};
}
} // namespace

// The values follow the member order of Colours: rest fill, hover fill, hover stroke. All three
// are strings, so a swapped pair would still compile and show the wrong colours.
Colours Neutral() {
    return {QStringLiteral("ControlFillColorDefault"), QStringLiteral("ControlFillColorSecondary"),
            QStringLiteral("ControlStrokeColorSecondary")};
}

void Populate(PresentationServices::StyleCollection& styles, const QString& styleClass, const Colours& colours) {
    const QString button = Selectors::WithClass(QStringLiteral("QPushButton"), styleClass);
    // The size (ClassSize) is not a rule here: a style sheet's size would win over a size the view
    // sets on the button, so StateEffects gives it to buttons that have no size of their own.
    styles.Add(StyleRule{button,
                         {{QStringLiteral("padding"), QStringLiteral("2px")},
                          {QStringLiteral("background-color"), Colour(colours.RestFill)},
                          {QStringLiteral("border-style"), QStringLiteral("solid")},
                          {QStringLiteral("border-width"), QStringLiteral("1px")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorDefault")},
                          {QStringLiteral("border-radius"), QStringLiteral("5px")},
                          {QStringLiteral("color"), Colour("TextFillColorPrimary")},
                          {QStringLiteral("font-weight"), QStringLiteral("400")},
                          {QStringLiteral("text-align"), QStringLiteral("center")},
                          {QStringLiteral("icon-size"), QStringLiteral("16px")}}});
    // With Neutral() the fill goes from ControlFillColorDefault to ControlFillColorSecondary, and
    // the weight from 400 to 500.
    for (const char* state : {":hover", ":focus"}) {
        styles.Add(StyleRule{button + QString::fromLatin1(state),
                             {{QStringLiteral("background-color"), Colour(colours.HoverFill)},
                              {QStringLiteral("border-color"), Colour(colours.HoverStroke)},
                              {QStringLiteral("color"), Colour("TextFillColorPrimary")},
                              {QStringLiteral("font-weight"), QStringLiteral("500")}}});
    }
    // A button pressed with the mouse is normally hovered as well. Both selectors weigh the same
    // and the later one wins in a style sheet, so this rule has to follow the hover and focus
    // rules.
    styles.Add(StyleRule{button + QStringLiteral(":pressed"),
                         {{QStringLiteral("background-color"), Colour("ControlFillColorTertiary")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorSecondary")},
                          {QStringLiteral("color"), Colour("TextFillColorPrimary")},
                          {QStringLiteral("font-weight"), QStringLiteral("500")}}});
    // Sets the weight back to 400, so that the 500 of another state matching at the same time does
    // not stay.
    styles.Add(StyleRule{button + QStringLiteral(":disabled"),
                         {{QStringLiteral("background-color"), Colour("ControlFillColorDisabled")},
                          {QStringLiteral("border-color"), Colour("ControlStrokeColorDisabled")},
                          {QStringLiteral("color"), Colour("TextFillColorDisabled")},
                          {QStringLiteral("font-weight"), QStringLiteral("400")}}});
}

} // namespace Lumo::Controls::Core::ButtonStyleRules
