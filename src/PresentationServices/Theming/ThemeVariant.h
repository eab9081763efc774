#pragma once
#include <QString>

namespace Lumo::PresentationServices {

// The two looks of the application. Every palette lookup answers from the variant in force.
enum class ThemeVariant { Light = 0, Dark = 1 };

inline QString ThemeVariantName(ThemeVariant variant) {
    return variant == ThemeVariant::Dark ? QStringLiteral("Dark") : QStringLiteral("Light");
}

} // namespace Lumo::PresentationServices
