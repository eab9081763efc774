#include "Controls.Charts.Panels/PanelTabControl.h"

#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QTabBar>

namespace Lumo::Controls::Charts::Panels {

using PresentationServices::StyleClasses::Add;

PanelTabControl::PanelTabControl(const QString& automationId, bool fitsCurrentTab, QWidget* parent)
    : QTabWidget(parent), m_fitsCurrentTab(fitsCurrentTab) {
    SetAutomationId(*this, automationId);
    Add(this, QStringLiteral("regularTabControl"));
    // Qt's tab headers are not widgets: the item classes go on the tab bar, and the chart library's
    // style sheet reads the mark that stands for the panels' header paddings.
    Add(tabBar(), QStringLiteral("regularTabItem"));
    tabBar()->setProperty(ChartsStyleSheet::PanelTabBarProperty, true);
    if (m_fitsCurrentTab) connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
}

QWidget* PanelTabControl::AddTabItem(const QString& automationId, const QString& header) {
    auto* page = new QWidget();
    SetAutomationId(*page, automationId);
    addTab(page, QString(header).replace(QLatin1Char('&'), QStringLiteral("&&")));
    return page;
}

QSize PanelTabControl::sizeHint() const {
    return Fitted(QTabWidget::sizeHint(), &QWidget::sizeHint);
}

QSize PanelTabControl::minimumSizeHint() const {
    return Fitted(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
}

// The headers above the page shown. Qt's own hint adds a page frame that the flat tab style does not
// draw, and it measures the tallest page.
QSize PanelTabControl::Fitted(QSize hint, QSize (QWidget::*pageHint)() const) const {
    const QWidget* current = currentWidget();
    if (!m_fitsCurrentTab || !current) return hint;
    hint.setHeight(tabBar()->sizeHint().height() + (current->*pageHint)().height());
    return hint;
}

} // namespace Lumo::Controls::Charts::Panels
