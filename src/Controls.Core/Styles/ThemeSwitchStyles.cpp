#include "Controls.Core/Styles/ThemeSwitchStyles.h"

#include "PresentationServices/Theming/GeometryResource.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace Lumo::Controls::Core {

namespace {

constexpr double Centre = 81.92;
constexpr double DiscRadius = 46.08;
constexpr double RayHalfWidth = 5.35;

// A closed circle as two half arcs.
std::string Circle(double cx, double cy, double r) {
    return fmt::format("M {:.3f},{:.3f} A {:.3f},{:.3f} 0 1 1 {:.3f},{:.3f} A {:.3f},{:.3f} 0 1 1 {:.3f},{:.3f} Z ",
                       cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy);
}

// A ray with rounded ends from radius `from` to radius `to` (the ends' centres) at `degrees`.
std::string Ray(double degrees, double from, double to) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double ux = std::cos(a), uy = std::sin(a);
    const double nx = -uy * RayHalfWidth, ny = ux * RayHalfWidth;
    const double x1 = Centre + from * ux, y1 = Centre + from * uy;
    const double x2 = Centre + to * ux, y2 = Centre + to * uy;
    return fmt::format("M {:.3f},{:.3f} L {:.3f},{:.3f} A {:.3f},{:.3f} 0 0 0 {:.3f},{:.3f} L {:.3f},{:.3f} "
                       "A {:.3f},{:.3f} 0 0 0 {:.3f},{:.3f} Z ",
                       x1 + nx, y1 + ny, x2 + nx, y2 + ny, RayHalfWidth, RayHalfWidth, x2 - nx, y2 - ny, x1 - nx,
                       y1 - ny, RayHalfWidth, RayHalfWidth, x1 + nx, y1 + ny);
}

} // namespace

std::string ThemeSwitchStyles::MoonMarkup() {
    return Circle(Centre, Centre, DiscRadius);
}

std::string ThemeSwitchStyles::SunMarkup() {
    // The disc, then sixteen rays: long ones on the axes and diagonals reaching the box's edges,
    // short ones between them; none touches the disc.
    std::string markup = Circle(Centre, Centre, DiscRadius);
    for (int i = 0; i < 16; ++i) {
        const bool longRay = i % 2 == 0;
        const double outer = (longRay ? Centre : Centre * 0.86) - RayHalfWidth;
        markup += Ray(i * 22.5, DiscRadius + 6.0 + RayHalfWidth, outer);
    }
    return markup;
}

void ThemeSwitchStyles::Populate(PresentationServices::StyleCollection& styles) {
    PresentationServices::AddGeometry(styles.Resources(), MoonGeometryKey, MoonMarkup());
    PresentationServices::AddGeometry(styles.Resources(), SunGeometryKey, SunMarkup());
}

} // namespace Lumo::Controls::Core
