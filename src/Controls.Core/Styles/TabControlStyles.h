#pragma once
// Styles/TabControlStyles: a flat look for tab controls. "regularTabControl" on a QTabWidget makes
// its pane and tab strip transparent and borderless with 7 free above the headers. Qt's tabs are not
// widgets, so the tab classes go on the tab bar and style all its tabs: "regularTabItem" gives
// headers 30 high at size 13 whose text stays in the primary colour in every state, with no
// background highlight, the selection shown only by an accent pipe under the selected tab and the
// focused tab in medium weight; "largeTabItem" (16) and "mediumTabItem" (14) set the font size.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class TabControlStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/TabControlStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
