#pragma once
// The chart library's style sheet, the last entry of the application's style list:
// - "chartSettingsGroupHeader" on a QLabel: a group caption of the settings windows, semi-bold 14 px
//   in the secondary text colour with 8 px below it;
// - "chartMessageBanner" on a plain QFrame: the chart window's message banner, a rounded box with a
//   1 px border, radius 7 and padding 10 by 6;
// - the tab bars of the settings panels, marked by the property "chartPanelTabBar" (true) on the
//   QTabBar: the first header without padding and every later one 15 to the right of the one before.
//   Qt's tab headers are not widgets, so a view cannot give one header a padding of its own; the mark
//   stands for the paddings the panels set on their tab items. The 15 is a margin, so the selection
//   pipe stays under the header's text.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Charts {

class ChartsStyleSheet {
public:
    static inline const QString Name = QStringLiteral("Styles/Lumo.Controls.Charts");
    static inline const QString GroupHeaderClass = QStringLiteral("chartSettingsGroupHeader");
    static inline const QString MessageBannerClass = QStringLiteral("chartMessageBanner");
    static constexpr const char* PanelTabBarProperty = "chartPanelTabBar";
    static constexpr int PanelTabGap = 15;

    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Charts
