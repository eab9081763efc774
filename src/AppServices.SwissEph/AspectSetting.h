#pragma once
// One configured aspect of a chart kind's aspect list: its name, the orb allowed at each of its
// angles (degrees), the colour of its lines ("#" and eight hexadecimal digits, alpha first) and
// the angles (degrees) at which it is exact, such as 120 and 240 for the trine.
//
// Mutable. Name and Angles are required: a file entry without them is dropped when the document
// loads (until then they may be absent). A loaded document's orbs are 0 or more and its colours
// present.
#include <optional>
#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph {

class AspectSetting {
public:
    AspectSetting() = default;
    AspectSetting(std::optional<std::string> name, double orb, std::optional<std::string> colorHex,
                  std::optional<std::vector<double>> angles)
        : Name(std::move(name)), Orb(orb), ColorHex(std::move(colorHex)), Angles(std::move(angles)) {}

    std::optional<std::string> Name;
    double Orb = 0;
    std::optional<std::string> ColorHex;
    std::optional<std::vector<double>> Angles;

    // The same name, orb and colour, with its own copy of the angle list.
    AspectSetting Clone() const { return AspectSetting(Name, Orb, ColorHex, Angles); }
};

} // namespace Lumo::AppServices::SwissEph
