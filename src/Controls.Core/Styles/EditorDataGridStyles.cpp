#include "Controls.Core/Styles/EditorDataGridStyles.h"

#include "Controls.Core/RoundedClipFrame.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::Setter;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
using StyleRules::Tinted;

namespace {

// One selection look whatever the focus and the pointer (and whether the window is active): the
// highlight is painted once per cell, so its transparency shows over the content background.
StyleRule Selection(const QString& grid) {
    return StyleRule{grid, {Tinted("selection-background-color", "SystemAccentColorLight2", 0.6),
                            Dynamic("selection-color", "TextFillColorPrimary")}};
}

std::vector<Setter> HeaderColours() {
    return {Dynamic("background-color", "SystemChromeMediumColor"), Dynamic("color", "TextFillColorPrimary"),
            Dynamic("border-right-color", "ControlStrokeColorDefault"), Dynamic("border-bottom-color", "ControlStrokeColorDefault")};
}

} // namespace

void EditorDataGridStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString grid = QStringLiteral("QTableView[classes~=\"editorDataGrid\"]");
    // 1, 2: the grid, and its disabled look.
    styles.Add(StyleRule{grid, {Dynamic("background-color", "ContentBackgroundColor"), Dynamic("color", "TextFillColorPrimary"),
                                Literal("border", "1px solid"), Dynamic("border-color", "ControlStrokeColorDefault"),
                                Literal("font-size", "12px"), Literal("qproperty-showGrid", "false"),
                                Literal("qproperty-sortingEnabled", "false")}});
    styles.Add(StyleRule{grid + ":disabled", {Dynamic("background-color", "ControlFillColorDisabled"),
                                              Dynamic("color", "TextFillColorDisabled"),
                                              Dynamic("border-color", "ControlStrokeColorDisabled")}});
    // 3, 4: flat headers 27 high with a separator at the right edge; unchanged in a disabled grid.
    styles.Add(StyleRule{grid + " QHeaderView", {Dynamic("background-color", "SystemChromeMediumColor"), Literal("border", "none")}});
    std::vector<Setter> header{Literal("min-height", "17px"), Literal("max-height", "17px"), Literal("font-size", "12px"),
                               Literal("font-weight", "400"), Literal("padding", "3px 10px 6px 10px"), Literal("border", "none"),
                               Literal("border-right", "1px solid"), Literal("border-bottom", "1px solid")};
    for (auto& colour : HeaderColours()) header.push_back(colour);
    styles.Add(StyleRule{grid + " QHeaderView::section", std::move(header)});
    styles.Add(StyleRule{grid + ":disabled QHeaderView::section", HeaderColours()});
    // 5, 11: every cell draws a line at its right edge and along the row's bottom; no padding. The
    // left inset is the text's own margin in the cell, where the cell editor shows its text too.
    styles.Add(StyleRule{grid + "::item", {Literal("padding", "0px"), Literal("padding-left", "11px"),
                                           Literal("margin", "0px"), Literal("border", "none"),
                                           Literal("border-right", "1px solid"), Dynamic("border-right-color", "ControlStrokeColorDefault"),
                                           Literal("border-bottom", "1px solid"),
                                           Dynamic("border-bottom-color", "ControlStrokeColorDefault")}});
    // 6 to 10: one selection look whatever the focus and the pointer.
    styles.Add(Selection(grid));
    // 12 to 16: the text box that edits a cell. Qt places a cell's editor over the cell's text area,
    // inside the cell's left inset already, so the box adds no inset of its own on the left and its
    // text stays where the cell's text was.
    const QString box = grid + " QLineEdit";
    styles.Add(StyleRule{box, {Dynamic("background-color", "ControlFillColorDefault"), Dynamic("color", "TextFillColorPrimary"),
                               Literal("padding", "0px 10px 0px 0px"), Literal("margin", "0px"), Literal("border", "none")}});
    styles.Add(StyleRule{box + ":focus, " + box + ":hover",
                         {Dynamic("background-color", "SystemChromeAltLowColor"), Dynamic("color", "TextFillColorPrimary")}});
}

void NumericDataGridStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString grid = QStringLiteral("QTableView[classes~=\"numericDataGrid\"]");
    // 1, 2: the grid, and its disabled look.
    styles.Add(StyleRule{grid, {Dynamic("background-color", "ContentBackgroundColor"), Dynamic("color", "TextFillColorPrimary"),
                                Literal("border", "1px solid"), Dynamic("border-color", "ControlStrokeColorDefault"),
                                Literal("font-size", "12px"), Literal("qproperty-sortingEnabled", "false")}});
    styles.Add(StyleRule{grid + ":disabled", {Dynamic("background-color", "ControlFillColorDisabled"),
                                              Dynamic("color", "TextFillColorDisabled")}});
    // The numeric data grid control's own values for its inner grid: its frame draws the outline,
    // its cells (numericCell) have no padding and its header the header band's colour.
    const QString inner = StyleRules::TypeOf(RoundedClipFrame::staticMetaObject) + " " + grid;
    styles.Add(StyleRule{inner, {Literal("border", "none")}});
    styles.Add(StyleRule{inner + " QHeaderView", {Dynamic("background-color", "SystemChromeMediumColor"), Literal("border", "none")}});
    styles.Add(StyleRule{inner + " QLineEdit", {Literal("padding", "0px 10px 0px 0px"), Literal("border", "none"),
                                                Dynamic("background-color", "ControlFillColorDefault"),
                                                Dynamic("color", "TextFillColorPrimary")}});
    // 3, 4: headers 27 high that stay reachable by the pointer.
    styles.Add(StyleRule{grid + " QHeaderView::section",
                         {Literal("min-height", "17px"), Literal("max-height", "17px"), Literal("font-size", "12px"),
                          Literal("font-weight", "400"), Literal("padding", "3px 10px 6px 10px"), Literal("border", "none"),
                          Literal("border-right", "1px solid"), Literal("border-bottom", "1px solid"),
                          Dynamic("border-right-color", "ControlStrokeColorDefault"),
                          Dynamic("border-bottom-color", "ControlStrokeColorDefault"),
                          Dynamic("background-color", "SystemChromeMediumColor"), Dynamic("color", "TextFillColorPrimary")}});
    styles.Add(StyleRule{grid + ":disabled QHeaderView::section",
                         {Dynamic("background-color", "SystemChromeMediumColor"), Dynamic("color", "TextFillColorPrimary")}});
    // 5 to 11: rows in regular weight, a subtle fill under the pointer, the selection tint.
    styles.Add(StyleRule{grid + "::item", {Literal("padding", "0px"), Literal("padding-left", "10px"), Literal("border", "none")}});
    styles.Add(StyleRule{grid + "::item:hover", {Dynamic("background-color", "SubtleFillColor")}});
    styles.Add(Selection(grid));
}

} // namespace Lumo::Controls::Core
