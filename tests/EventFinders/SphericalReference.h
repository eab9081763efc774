#pragma once
// A second, independent computation of primary-direction arcs for the tests. It shares nothing with
// the production formulas: the semi-arcs come from the horizon hour angle acos(-tan δ tan φ), the
// Regiomontanus position circle from vectors (the great circle through the horizon's north point
// and the point), and each arc is found by bisection on the rotation of the sky rather than by a
// closed formula. Angles in degrees; hour angles west of the meridian positive.
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace Lumo::EventFinders::TestReference {

constexpr double Pi = 3.14159265358979323846;
inline double Rad(double d) { return d * Pi / 180.0; }
inline double Deg(double r) { return r * 180.0 / Pi; }
inline double Wrap360(double a) {
    double r = std::fmod(a, 360.0);
    return r < 0 ? r + 360.0 : r;
}
inline double Wrap180(double a) {
    double r = Wrap360(a);
    return r > 180.0 ? r - 360.0 : r;
}

// Diurnal semi-arc from the hour angle of rising; absent when the point never rises or never sets.
inline std::optional<double> DiurnalSemiArc(double declination, double latitude) {
    const double c = -std::tan(Rad(declination)) * std::tan(Rad(latitude));
    if (!(std::fabs(c) < 1.0)) return std::nullopt;
    return Deg(std::acos(c));
}

// Place in the diurnal circle (0 rising, 90 upper meridian, 180 setting, 270 lower meridian) of a
// point at hour angle h (west positive).
inline std::optional<double> MundanePosition(double hourAngle, double declination, double latitude) {
    auto dsa = DiurnalSemiArc(declination, latitude);
    if (!dsa) return std::nullopt;
    const double h0 = *dsa;
    const double h = Wrap180(hourAngle);
    if (h >= 0 && h < h0) return 90.0 + 90.0 * h / h0;                  // culmination to setting
    if (h >= h0) return 180.0 + 90.0 * (h - h0) / (180.0 - h0);         // setting to lower meridian
    if (h >= -h0) return 90.0 * (h + h0) / h0;                          // rising to culmination
    return Wrap360(270.0 + 90.0 * (h + 180.0) / (180.0 - h0));          // lower meridian to rising
}

// The smallest rotation r in [0, 360) of the sky (hour angles grow by r) at which f(r) reaches the
// target, where f grows by 360 over one turn and is continuous apart from its wrap at 360.
inline double SolveRotation(const std::function<double(double)>& position, double target) {
    // Advance of the position from r = 0, unwrapped into [0, 360).
    const double start = position(0.0);
    const double wanted = Wrap360(target - start);
    auto advance = [&](double r) { return Wrap360(position(r) - start); };
    // Bracket on a 1-degree grid, then bisect.
    double lo = 0.0;
    for (int step = 1; step <= 360; ++step) {
        const double hi = step;
        const double a = step == 360 ? 360.0 : advance(hi);
        if (a >= wanted && (step == 360 || a > advance(lo) - 1e-12)) {
            double l = lo, h = hi;
            for (int i = 0; i < 200 && h - l > 1e-13; ++i) {
                const double mid = 0.5 * (l + h);
                if (advance(mid) < wanted) l = mid; else h = mid;
            }
            return 0.5 * (l + h);
        }
        lo = hi;
    }
    return NAN;
}

// Placidian semi-arc arc: the rotation that brings `moving` to mundane position m(fixed) + offset.
inline std::optional<double> SemiArcArc(double movingRa, double movingDec, double fixedRa, double fixedDec,
                                        double offset, double armc, double latitude) {
    auto fixedPos = MundanePosition(armc - fixedRa, fixedDec, latitude);
    if (!fixedPos) return std::nullopt;
    if (!DiurnalSemiArc(movingDec, latitude)) return std::nullopt;
    const double target = Wrap360(*fixedPos + offset);
    return SolveRotation([&](double r) { return *MundanePosition(armc + r - movingRa, movingDec, latitude); },
                         target);
}

using Vec = std::array<double, 3>;
inline Vec Unit(double ra, double dec) {
    return {std::cos(Rad(dec)) * std::cos(Rad(ra)), std::cos(Rad(dec)) * std::sin(Rad(ra)), std::sin(Rad(dec))};
}
inline Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// East meridian distance at which the great circle through the horizon's north point and the point
// meets the equator, on the point's side of the meridian.
inline std::optional<double> PositionCircleAngle(double ra, double dec, double armc, double latitude) {
    // The north point of the horizon lies on the lower meridian at declination 90 - φ (south of
    // the equator-facing side for a southern latitude the same formula holds).
    const Vec north = Unit(armc + 180.0, 90.0 - latitude);
    const Vec point = Unit(ra, dec);
    const Vec normal = Cross(north, point);
    const Vec crossing = Cross(Vec{0, 0, 1}, normal); // on the equator and on the circle
    if (std::hypot(crossing[0], crossing[1]) < 1e-12) return std::nullopt;
    double w = Wrap180(Deg(std::atan2(crossing[1], crossing[0])) - armc);
    const double h = Wrap180(ra - armc);
    if (std::fabs(Wrap180(w - h)) > 90.0) w = Wrap180(w + 180.0);
    return w;
}

// Regiomontanus arc: the rotation r after which `moving` lies on the position circle that `fixed`
// defines, moved by `offset` degrees of meridian distance. The circle stays fixed to the horizon
// while the sky turns: it passes through the horizon's north point and meets the equator at the
// east meridian distance w. Found as the zero of the smooth function P · n(r) (n the circle's
// normal) at which the point stands on the circle's own side of the meridian (within 90 degrees of
// the crossing); absent when the point's diurnal circle never meets the circle there.
inline std::optional<double> PositionCircleArc(double movingRa, double movingDec, double fixedRa, double fixedDec,
                                               double offset, double armc, double latitude) {
    auto fixedAngle = PositionCircleAngle(fixedRa, fixedDec, armc, latitude);
    if (!fixedAngle) return std::nullopt;
    const double w = Wrap180(*fixedAngle - offset);
    const Vec point = Unit(movingRa, movingDec);
    auto f = [&](double r) {
        const double u = armc + r;
        const Vec n = Cross(Unit(u + 180.0, 90.0 - latitude), Unit(u + w, 0.0));
        return point[0] * n[0] + point[1] * n[1] + point[2] * n[2];
    };
    auto onCircleSide = [&](double r) { return std::fabs(Wrap180(movingRa - (armc + r) - w)) <= 90.0; };
    const double step = 0.125;
    for (double lo = -step; lo < 360.0; lo += step) {
        const double hi = lo + step;
        double flo = f(lo), fhi = f(hi);
        if (flo == 0.0 && onCircleSide(lo)) return lo;
        if ((flo < 0) == (fhi < 0)) continue;
        double l = lo, h = hi;
        for (int i = 0; i < 200 && h - l > 1e-13; ++i) {
            const double mid = 0.5 * (l + h);
            if ((f(mid) < 0) == (flo < 0)) l = mid; else h = mid;
        }
        const double root = 0.5 * (l + h);
        if (onCircleSide(root)) return Wrap360(root);
    }
    return std::nullopt;
}

} // namespace Lumo::EventFinders::TestReference
