#include "Controls.Core/Styles/TabControlStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void TabControlStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    const QString control = QStringLiteral("QTabWidget[classes~=\"regularTabControl\"]");
    const QString bar = QStringLiteral("QTabBar[classes~=\"regularTabItem\"]");
    const QString transparent = QStringLiteral("transparent");

    // 1: no margin, a transparent and borderless strip with 7 above the headers. The 7 is each
    // header's own top margin, so the strip is that much taller and the page starts below it; moving
    // the strip down instead ("top" on the tab bar) leaves the page where it was, under the headers.
    styles.Add(StyleRule{control, {Literal("margin", "0px"), Literal("background", transparent), Literal("border", "none")}});
    styles.Add(StyleRule{control + "::pane", {Literal("border", "none"), Literal("background", transparent), Literal("top", "0px")}});
    styles.Add(StyleRule{control + " > QTabBar", {Literal("background", transparent), Literal("border", "none")}});

    // 2: headers 30 high at size 13, transparent, primary text, no frame (Qt's tab strip is a tab stop already).
    styles.Add(StyleRule{bar, {Literal("font-size", "13px"), Literal("background", transparent), Literal("border", "none"),
                               Literal("qproperty-drawBase", "false")}});
    styles.Add(StyleRule{bar + "::tab", {Literal("margin", "0px"), Literal("margin-top", "7px"), Literal("min-height", "28px"), Literal("max-height", "28px"),
                                         Literal("padding", "0px 12px"), Literal("background", transparent),
                                         Dynamic("color", "TextFillColorPrimary"), Literal("border", "none"),
                                         Literal("border-bottom", "2px solid transparent")}});
    // 3, 4, 5: selected: background and text unchanged; the accent pipe along the bottom edge.
    styles.Add(StyleRule{bar + "::tab:selected", {Literal("background", transparent), Dynamic("color", "TextFillColorPrimary"),
                                                  Dynamic("border-bottom-color", "SystemAccentColor")}});
    // 6: under the pointer.
    styles.Add(StyleRule{bar + "::tab:hover", {Literal("background", transparent), Dynamic("color", "TextFillColorPrimary")}});
    // 7: the focused header (the strip's current tab while the strip has the focus) in medium weight.
    styles.Add(StyleRule{bar + ":focus::tab:selected", {Literal("background", transparent), Dynamic("color", "TextFillColorPrimary"),
                                                        Literal("font-weight", "500")}});
    // 8: a disabled tab keeps the primary text colour.
    styles.Add(StyleRule{bar + "::tab:disabled", {Dynamic("color", "TextFillColorPrimary")}});
    // 9, 10: size classes; the medium class comes last and wins when both are present.
    styles.Add(StyleRule{QStringLiteral("QTabBar[classes~=\"largeTabItem\"]"), {Literal("font-size", "16px")}});
    styles.Add(StyleRule{QStringLiteral("QTabBar[classes~=\"mediumTabItem\"]"), {Literal("font-size", "14px")}});
}

} // namespace Lumo::Controls::Core
