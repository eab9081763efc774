#pragma once
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

// Styles/GroupedListBoxStyles: the heading rows of the grouped body list ("bodyGroupRow",
// "bodyGroupName", "bodyGroupChevron" with "expanded").
class GroupedListBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/GroupedListBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
