#pragma once
// The tab controls of the settings panels (transit and the directed kinds): the flat tab look
// ("regularTabControl" with "regularTabItem" headers), the first header without padding and every
// later one 15 further right, and pages whose content starts right below the headers.
//
// The tab style leaves 7 free above the headers by moving the header strip down without moving the
// pages, so every page keeps those 7 free at its top (PageMargins): its content then starts right
// below the headers. A tab control that fits its current tab is as tall as the page it shows (a
// panel's upper tab control, in a row of automatic height); otherwise it is as tall as its tallest
// page, as every tab control is.
//
// Usage:
//   auto* tabs = new PanelTabControl("ChartEphemerisNatalTabControl", /*fitsCurrentTab*/ true, panel);
//   QWidget* page = tabs->AddTabItem("ChartEphemerisSettingsTabItem", "Ephemeris");
//   ... lay the page out with PageMargins() (plus any padding of the tab control below its content)
#include <QMargins>
#include <QString>
#include <QTabWidget>

namespace Lumo::Controls::Charts::Panels {

class PanelTabControl final : public QTabWidget {
public:
    PanelTabControl(const QString& automationId, bool fitsCurrentTab, QWidget* parent = nullptr);

    // Adds a tab item: its page, named after the item, under its header; a "&" in the header is
    // shown as it is, not taken for a keyboard mnemonic. The page has no layout yet.
    QWidget* AddTabItem(const QString& automationId, const QString& header);
    // The margins of a page's layout that put its content right below the headers.
    static QMargins PageMargins() { return QMargins(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize Fitted(QSize hint, QSize (QWidget::*pageHint)() const) const;

    bool m_fitsCurrentTab;
};

} // namespace Lumo::Controls::Charts::Panels
