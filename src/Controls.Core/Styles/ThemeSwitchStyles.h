#pragma once
// The theme switch's look: its two icons as geometry resources of the style file, the moon (a full
// disc) shown while the switch is off and the sun (a smaller disc with sixteen rays) while it is on.
// The switch draws its rounded outline and the icon itself (ThemeSwitch), in palette colours.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QString>

#include <string>

namespace Lumo::Controls::Core {

class ThemeSwitchStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/ThemeSwitchStyles");
    static inline const QString MoonGeometryKey = QStringLiteral("MoonGeometry");
    static inline const QString SunGeometryKey = QStringLiteral("SunGeometry");
    static void Populate(PresentationServices::StyleCollection& styles);

    // The path markup of the two icons, in a box of 163.84 with its centre at (81.92, 81.92).
    static std::string MoonMarkup();
    static std::string SunMarkup();
};

} // namespace Lumo::Controls::Core
