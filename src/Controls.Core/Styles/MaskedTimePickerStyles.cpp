/*
 * Registers the time presenter's sizes, margins and highlight brush as named resources, then adds
 * rules that refer to several of them by key. The picker takes the shared masked-picker frame
 * rules, while the presenter gets its colours and sizes through qproperty setters, since it has
 * parts that plain style-sheet properties do not reach. The presenter is selected by type alone,
 * so its rules also reach presenters outside a masked time picker.
 */
#include "Controls.Core/Styles/MaskedTimePickerStyles.h"

#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.Core/Styles/MaskedPickerFrameRules.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "Controls.Core/TimePickerPresenter.h"
#include "PresentationServices/Theming/ThemeBrush.h"

#include <QMargins>

#include <memory>

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using PresentationServices::ThemeBrush;
using StyleRules::Dynamic;
using StyleRules::Literal;

void MaskedTimePickerStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    auto& resources = styles.Resources();
    // The time presenter's sizes; the band that marks the chosen row is the light accent at 0.6.
    resources.AddDeferred(QStringLiteral("TimePickerFlyoutPresenterHighlightFill"), [] {
        // The brush holds the accent's key rather than a resolved colour. The 0.6 is not part of
        // it; the presenter's rule sets it apart, as HighlightOpacity.
        return QVariant::fromValue(std::make_shared<const ThemeBrush>(ThemeBrush{QStringLiteral("SystemAccentColorLight2")}));
    });
    resources.Add(QStringLiteral("TimePickerFlyoutPresenterItemHeight"), 23.0);
    resources.Add(QStringLiteral("TimePickerSpacerThemeWidth"), 1.0);
    resources.Add(QStringLiteral("TimePickerBorderThemeThickness"), QVariant::fromValue(QMargins(1, 1, 1, 1)));
    resources.Add(QStringLiteral("TimePickerFlyoutPresenterHighlightHeight"), 23.0);
    resources.Add(QStringLiteral("TimePickerFlyoutPresenterAcceptDismissHostGridHeight"), 36.0);
    resources.Add(QStringLiteral("TimePickerThemeMinWidth"), 145.0);
    resources.Add(QStringLiteral("TimePickerThemeMaxWidth"), 290.0);
    // QMargins counts left, top, right, bottom: 3 above and 6 below, nothing at the sides. It has
    // to be wrapped with fromValue because QVariant has no constructor for margins.
    resources.Add(QStringLiteral("TimePickerFlyoutPresenterItemPadding"), QVariant::fromValue(QMargins(0, 3, 0, 6)));
    resources.Add(QStringLiteral("TimePickerFlyoutPresenterItemMargin"), QVariant::fromValue(QMargins(0, 3, 0, 6)));

    MaskedPickerFrameRules::Add(styles, StyleRules::TypeOf(MaskedTimePicker::staticMetaObject));

    // The selector is taken from the meta-object instead of a written name, so the presenter's
    // rules follow the class if it is renamed.
    const QString presenter = StyleRules::TypeOf(TimePickerPresenter::staticMetaObject);
    // 145 wide with its border: a style sheet's width leaves the 1-wide border out.
    styles.Add(StyleRule{presenter,
                         {Literal("min-width", "143px"), Literal("max-width", "143px"),
                          Dynamic("background-color", "ControlFillColorDefault"),
                          Dynamic("color", "TextFillColorPrimary"), Literal("border", "1px solid"),
                          Dynamic("border-color", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-ItemForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-ItemHeight", "TimePickerFlyoutPresenterItemHeight"),
                          Dynamic("qproperty-HighlightColor", "TimePickerFlyoutPresenterHighlightFill"),
                          Literal("qproperty-HighlightOpacity", "0.6"),
                          Dynamic("qproperty-SpacerWidth", "TimePickerSpacerThemeWidth"),
                          Dynamic("qproperty-SpacerColor", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-AcceptDismissHeight", "TimePickerFlyoutPresenterAcceptDismissHostGridHeight")}});
    // The up and down buttons, always shown, on the control fill.
    styles.Add(StyleRule{presenter + QStringLiteral(" QToolButton"),
                         {Dynamic("background-color", "ControlFillColorDefault"),
                          Dynamic("color", "TextFillColorPrimary"), Literal("border", "0px none")}});
    // The pseudo-state makes this rule more specific than the plain button rule, so the fill
    // changes under the pointer while the text colour and the missing border carry over.
    styles.Add(StyleRule{presenter + QStringLiteral(" QToolButton:hover"),
                         {Dynamic("background-color", "ControlFillColorSecondary")}});
    // The chosen item: the light accent behind it, the whole item at 0.6.
    styles.Add(StyleRule{presenter,
                         {Dynamic("qproperty-SelectedItemBackground", "SystemAccentColorLight2"),
                          Literal("qproperty-SelectedItemOpacity", "0.6")}});
}

} // namespace Lumo::Controls::Core
