#include "Controls.Core/Styles/DataGridStyles.h"

#include "Controls.Core/RoundedClipFrame.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace Lumo::Controls::Core {

using PresentationServices::DynamicResource;
using PresentationServices::Setter;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
using StyleRules::Tinted;

namespace {

// Column headers whose text wraps onto further lines when the column is too narrow: the header grows
// to the tallest wrapped title.
class WrappingHeaderView final : public QHeaderView {
public:
    explicit WrappingHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignBottom) | Qt::Alignment(Qt::TextWordWrap));
        connect(this, &QHeaderView::sectionResized, this, [this] {
            if (count() > 0) headerDataChanged(Qt::Horizontal, 0, count() - 1);
        });
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!model()) return size;
        const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        // The style's padding: 10 at the sides, 5 above and below, and the bottom line.
        const int width = std::max(sectionSize(logicalIndex) - 20, 1);
        const int height = fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() + 11;
        size.setHeight(std::max(size.height(), height));
        return size;
    }
};

} // namespace

void DataGridCellStyles::Populate(PresentationServices::StyleCollection& styles) {
    for (const char* cellClass : {"cellAlignRight", "regularCell", "numericCell", "dataEntryCell"}) {
        const QString grid = QStringLiteral("QTableView[classes~=\"%1\"]").arg(QString::fromLatin1(cellClass));
        styles.Add(StyleRule{grid, {Literal("font-size", "12px")}});
        styles.Add(StyleRule{grid + "::item", {Literal("padding", "0px")}});
    }
    // The current cell shows no focus rectangle in any grid.
    styles.Add(StyleRule{QStringLiteral("QTableView"), {Literal("outline", "0")}});
}

void DataGridStyles::Populate(PresentationServices::StyleCollection& styles) {
    styles.Add(StyleRule{StyleRules::TypeOf(RoundedClipFrame::staticMetaObject) + "[classes~=\"roundedGridClip\"]",
                         {Literal("qproperty-styleCornerRadius", "\"7 7 0 0\""),
                          Literal("qproperty-styleBorderThickness", "\"1 1 1 0\""),
                          Dynamic("qproperty-borderColor", "ControlStrokeColorDefault")}});
}

void DisplayDataGridStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString grid = QStringLiteral("QTableView[classes~=\"displayDataGrid\"]");
    styles.Add(StyleRule{grid, {Dynamic("background-color", "ContentBackgroundColor"), Dynamic("color", "TextFillColorPrimary"),
                                Literal("border", "1px solid"), Dynamic("border-color", "ControlStrokeColorDefault"),
                                Literal("font-size", "12px"), Literal("qproperty-showGrid", "false"),
                                Literal("qproperty-sortingEnabled", "false")}});
    styles.Add(StyleRule{grid + " QHeaderView", {Dynamic("background-color", "SystemChromeMediumColor"), Literal("border", "none")}});
    styles.Add(StyleRule{grid + " QHeaderView::section",
                         {Dynamic("background-color", "SystemChromeMediumColor"), Dynamic("color", "TextFillColorPrimary"),
                          Literal("font-size", "12px"), Literal("font-weight", "400"), Literal("padding", "5px 10px 5px 10px"),
                          Literal("border", "none"), Literal("border-right", "1px solid"),
                          Dynamic("border-right-color", "ControlStrokeColorDefault")}});
    // Cells: a line at the right edge and one along the bottom of every row; the text keeps its own
    // margin from the line on its left, as the header's text does.
    styles.Add(StyleRule{grid + "::item", {Literal("padding-left", "10px"), Literal("border", "none"),
                                           Literal("border-right", "1px solid"),
                                           Dynamic("border-right-color", "ControlStrokeColorDefault"),
                                           Literal("border-bottom", "1px solid"),
                                           Dynamic("border-bottom-color", "ControlStrokeColorDefault")}});
    // One selection look whatever the focus and the pointer (and whether the window is active): the
    // highlight is painted once per cell, so its transparency shows over the content background.
    styles.Add(StyleRule{grid, {Tinted("selection-background-color", "SystemAccentColorLight2", 0.6),
                                Dynamic("selection-color", "TextFillColorPrimary")}});
}

void DisplayDataGridStyles::ApplyHeaderBehaviour(QTableView& grid) {
    grid.setSortingEnabled(false);
    grid.setHorizontalHeader(new WrappingHeaderView(&grid));
    grid.horizontalHeader()->setSortIndicatorShown(false);
    grid.horizontalHeader()->setFocusPolicy(Qt::NoFocus);
    grid.setShowGrid(false);
}

} // namespace Lumo::Controls::Core
