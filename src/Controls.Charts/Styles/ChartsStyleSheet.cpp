/*
 * Appends the chart rules to the collection the caller passes in. Sizes, weights and spacing go in
 * as fixed text, while colours pass through ResourceSetter, which ties them to a theme resource by
 * key. The panel tab bars take two rules: one strips the spacing from their headers, the other
 * gives a gap back to the headers after the first.
 */
#include "Controls.Charts/Styles/ChartsStyleSheet.h"

#include "PresentationServices/Binding/DescriptorUse.h"

namespace Lumo::Controls::Charts {

using PresentationServices::DynamicResource;
using PresentationServices::StyleRule;
namespace Selectors = PresentationServices::Selectors;
using PresentationServices::Setter;

namespace {
// A setter of `property` that follows the theme's resource `key`: the reference is written to the
// setter's Value, its target.
Setter ResourceSetter(QString property, QString key) {
    Setter setter{std::move(property), QString()};
    PresentationServices::DescriptorUse::Record(Setter::ValueProperty());
    // The variant carries the address of the local setter, so the write reaches this object and
    // not a copy, replacing the empty text it was built with.
    Setter::ValueProperty()->SetValue(QVariant::fromValue(&setter), QVariant::fromValue(DynamicResource{std::move(key), {}}));
    return setter;
}
} // namespace

void ChartsStyleSheet::Populate(PresentationServices::StyleCollection& styles) {
    styles.Add(StyleRule{Selectors::WithClass(QStringLiteral(".QLabel"), GroupHeaderClass),
                         {{QStringLiteral("font-size"), QStringLiteral("14px")},
                          {QStringLiteral("font-weight"), QStringLiteral("600")},
                          ResourceSetter(QStringLiteral("color"), QStringLiteral("TextFillColorSecondary")),
                          {QStringLiteral("margin"), QStringLiteral("0px 0px 8px 0px")}}});
    // Exactly QFrame: labels and other frames derive from it and must not turn into banners.
    styles.Add(StyleRule{Selectors::WithClass(QStringLiteral(".QFrame"), MessageBannerClass),
                         {ResourceSetter(QStringLiteral("background-color"), QStringLiteral("SystemChromeMediumColor")),
                          ResourceSetter(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorDefault")),
                          {QStringLiteral("border-width"), QStringLiteral("1px")},
                          {QStringLiteral("border-style"), QStringLiteral("solid")},
                          {QStringLiteral("border-radius"), QStringLiteral("7px")},
                          {QStringLiteral("padding"), QStringLiteral("6px 10px 6px 10px")}}});
    // Gives QTabBar[chartPanelTabBar="true"], so a tab bar without the property, or with it false,
    // is left alone by both rules below.
    const QString panelTabs = QStringLiteral("QTabBar[%1=\"true\"]").arg(QLatin1String(PanelTabBarProperty));
    styles.Add(StyleRule{panelTabs + QStringLiteral("::tab"),
                         {{QStringLiteral("padding-left"), QStringLiteral("0px")},
                          {QStringLiteral("padding-right"), QStringLiteral("0px")},
                          {QStringLiteral("margin-left"), QStringLiteral("0px")}}});
    // The comma starts a new selector, so the tab bar prefix is repeated; without it the second
    // half would match other tab bars too. Three headers get left margins of 0, 15 and 15 px; a
    // lone header counts as :only-one in Qt, not :last, and stays at 0.
    styles.Add(StyleRule{panelTabs + QStringLiteral("::tab:middle, ") + panelTabs + QStringLiteral("::tab:last"),
                         {{QStringLiteral("margin-left"), QStringLiteral("%1px").arg(PanelTabGap)}}});
}

} // namespace Lumo::Controls::Charts
