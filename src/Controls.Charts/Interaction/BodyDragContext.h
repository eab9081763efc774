#pragma once
// One body drag on the wheel, from the press to the release: turns the pointer's travel round the
// wheel centre into a zodiac degree, snaps it, draws the ghost of the body there with the aspect
// chords it would make, and builds the request the chart answers on release. The chart control keeps
// one per gesture and drives it; UI thread only.
#include "ChartEngine/ChartData.h"
#include "Controls.Charts/Entities/BodyEntity.h"
#include "Controls.Charts/Interaction/AspectDragCourse.h"
#include "Controls.Charts/Interaction/AspectDragJudgement.h"
#include "Controls.Charts/Interaction/ChartBodyAspectDragRequest.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/ChartBodyDragMode.h"
#include "Controls.Charts/Interaction/ChartBodyDropRequest.h"
#include "Controls.Charts/Interaction/DragDirectionAccumulator.h"
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "Controls.Charts/Interaction/GhostCaption.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"
#include "Controls.Charts/Layout/ChartScene.h"
#include "Controls.Charts/Rendering/BodyDragVisualState.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::Interaction {

class BodyDragContext {
public:
    // The pointer must travel this far from the press, in pixels, before a drag starts.
    static constexpr double StartThreshold = 4.0;

    // A context for a press on the body, or none: a direction drag without a host, or a body the scene
    // draws without a dot or without a glyph.
    static std::unique_ptr<BodyDragContext> TryArm(ChartBodyDragMode mode, const Layout::ScenePtr& scene,
                                                   const ChartEngine::ChartData& data,
                                                   const Layout::AppearancePtr& appearance,
                                                   const Layout::ChartDisplayOptions& options, const BodyEntity& hit,
                                                   QPointF pressPoint,
                                                   std::shared_ptr<IDirectionDragHost> directionHost);
    ~BodyDragContext();
    BodyDragContext(const BodyDragContext&) = delete;
    BodyDragContext& operator=(const BodyDragContext&) = delete;

    bool CrossesThreshold(QPointF position) const;
    // Takes the pointer's new position into the rotation (not within the dead zone round the centre).
    Rendering::BodyDragVisualState Advance(QPointF position);
    Rendering::BodyDragVisualState BuildVisualState();
    // Rebinds an aspect drag to the chart recalculated for the moment the host shows; false when the
    // wheel moved or the body can no longer be found or drawn.
    bool TryFollow(const Layout::ScenePtr& scene, const ChartEngine::ChartData& data,
                   const Layout::AppearancePtr& appearance, const Layout::ChartDisplayOptions& options);

    ChartBodyAspectDragRequest BuildAspectDragRequest() const;
    // None when the snapped degree needs no jump.
    std::optional<ChartBodyDropRequest> BuildDropRequest() const;
    // None when nothing with a point is snapped.
    std::optional<ChartBodyDirectionDropRequest> BuildDirectionDropRequest() const;
    std::optional<ChartBodyDirectionDropRequest> BuildDirectionDropRequest(const SnapTarget* target) const;
    bool ReleasesToNoJump() const;
    DirectionDragWind Wind() const;

    bool IsHeld() const;
    double AspectGhostDegree() const;
    SnapResolution ResolveAspectSnap() const;
    void ForgetDirectionText();

    // The standing ghost of a directed chart's displayed direction; none when a point is missing, a
    // non-zero aspect is asked while aspect points are not offered, or the promissor cannot be drawn.
    static std::optional<Rendering::BodyDragVisualState> BuildPinnedState(
        const Layout::ScenePtr& scene, const ChartEngine::ChartData& data, const Layout::AppearancePtr& appearance,
        const Layout::ChartDisplayOptions& options, const ChartContracts::DirectionTuple& direction,
        const ChartDirectionDragRoles& roles, bool offersAspectPoints, int aspectSense);

    ChartBodyDragMode BodyDragMode() const noexcept { return m_mode; }
    const BodyEntity& DraggedEntity() const noexcept { return m_dragged; }
    const DragDirectionAccumulator& Accumulator() const noexcept { return m_accumulator; }
    const std::vector<SnapTarget>& CurrentTargets() const noexcept { return m_currentTargets; }
    const std::vector<SnapTarget>& InitialTargets() const noexcept { return m_initialTargets; }
    const std::vector<ChartEngine::ChartPoint>& ChordPartners() const noexcept { return m_chordPartners; }

    // Written by the chart control.
    bool HasStarted = false;
    std::optional<AspectDragJudgement> AspectJudgement;
    AspectDragCoursePtr AspectCourse;

    class GhostSource;

private:
    BodyDragContext() = default;

    const SnapTarget* OnScreen(const SnapTarget* target) const;
    std::string DescribeDirection(const SnapTarget& target);
    std::string CueFor(double degree) const;

    ChartBodyDragMode m_mode = ChartBodyDragMode::TransitJump;
    BodyEntity m_dragged;
    std::unique_ptr<GhostSource> m_ghost;
    std::vector<SnapTarget> m_currentTargets;
    std::vector<SnapTarget> m_initialTargets;
    std::vector<ChartEngine::ChartPoint> m_chordPartners;
    ChartEngine::SharedList<ChartEngine::AspectDefinition> m_aspectDefinitions;
    ChartEngine::ChartFrame m_frame;
    std::shared_ptr<IDirectionDragHost> m_host;
    bool m_hostForwardRotation = false;
    double m_deadZone = 0.0;
    QPointF m_pressPoint;
    DragDirectionAccumulator m_accumulator;

    struct DirectionTextCache {
        bool Valid = false;
        const SnapTarget* Target = nullptr;
        DirectionDragWind Wind = DirectionDragWind::Forward;
        std::string Text;
    } m_directionText;
};

} // namespace Lumo::Controls::Charts::Interaction
