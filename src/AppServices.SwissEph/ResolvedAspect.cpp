/*
 * Equality and diagnostic text for a resolved aspect.
 */
#include "AppServices.SwissEph/ResolvedAspect.h"

#include <cmath>
#include <sstream>

namespace Lumo::AppServices::SwissEph {

namespace {

bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The classic locale keeps '.' as the decimal separator; 15 digits hide binary rounding, so 0.1 +
// 0.2 prints as 0.3 though it is unequal to 0.3.
std::string NumberText(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(15);
    text << value;
    return text.str();
}

} // namespace

bool operator==(const ResolvedAspect& a, const ResolvedAspect& b) noexcept {
    return SameDouble(a.Angle, b.Angle) && SameDouble(a.Orb, b.Orb) && a.Name == b.Name && a.ColorHex == b.ColorHex;
}

// Absent and empty names print alike; IsListed tells them apart.
std::string ResolvedAspect::ToString() const {
    return "ResolvedAspect { Angle = " + NumberText(Angle) + ", Orb = " + NumberText(Orb) +
           ", Name = " + Name.value_or("") + ", ColorHex = " + ColorHex.value_or("") +
           ", IsListed = " + (IsListed() ? "True" : "False") + " }";
}

} // namespace Lumo::AppServices::SwissEph
