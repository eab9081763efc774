#pragma once
// The places a dragged body snaps to in each kind of drag, and the snapping itself. Stateless; the
// transiting chart view models use the aspect targets, the resolver and the normaliser too, when they
// judge the moment an aspect drag shows.
#include "ChartEngine/ChartData.h"
#include "Controls.Charts/Interaction/ChartDirectionDragRoles.h"
#include "Controls.Charts/Interaction/SnapTarget.h"

#include <span>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::Interaction {

// The outcome of snapping a degree: the target it snapped to (pointing into the list that was
// resolved against, so it lives as long as that list) or none, and the resulting degree in [0, 360).
struct SnapResolution {
    const SnapTarget* Target = nullptr;
    double Degree = 0.0;
};

class DragSnapResolver {
public:
    DragSnapResolver() = delete;

    // How far, in degrees of arc either way, a drag is pulled onto a target.
    static constexpr double SnapWindow = 1.5;

    // A transit drag: the other points, the angles, twelve cusps, the twelve 30-degree starts, the
    // aspect points to the natal points, and the dragged body's own place first when nothing else is there.
    static std::vector<SnapTarget> BuildTargets(const ChartEngine::ChartData& data, const ChartEngine::ChartPoint& dragged);
    // An aspect drag: the other moving bodies' own places and the places where the dragged body
    // aspects them, oriented as the aspect matcher pairs them.
    static std::vector<SnapTarget> BuildAspectTargets(const ChartEngine::ChartData& data,
                                                      const ChartEngine::ChartPoint& dragged);
    // A direction drag: the significators' own places and, when offered, their aspect points; a
    // non-zero aspect sense puts the aspect points behind the significator instead of ahead of it.
    static std::vector<SnapTarget> BuildDirectionTargets(const ChartEngine::ChartData& data,
                                                         const ChartEngine::ChartPoint& dragged,
                                                         const ChartDirectionDragRoles& roles,
                                                         std::span<const double> aspectAngles, bool offersAspectPoints,
                                                         int aspectSense, bool offersOwnPlace);

    // The moving bodies an aspect drag can aspect: primary points other than the dragged one, angles excluded.
    static std::vector<ChartEngine::ChartPoint> AspectPartners(const ChartEngine::ChartData& data,
                                                               const ChartEngine::ChartPoint& dragged);
    // Each partner with whether the dragged body is the first of their pair; partners the catalogue
    // pairs neither way (equal aspect ranks) are left out.
    static std::vector<std::pair<ChartEngine::ChartPoint, bool>> PartnerSides(
        SwissEphemeris::CoordinateOrigin origin, const ChartEngine::ChartPoint& dragged,
        std::span<const ChartEngine::ChartPoint> partners);

    // The nearest target within the window, the earlier one on a tie, and its degree; else the
    // degree itself, normalised.
    static SnapResolution Resolve(double degree, std::span<const SnapTarget> targets);
    // Norm360 that never answers 360.
    static double Normalize(double degree);
};

} // namespace Lumo::Controls::Charts::Interaction
