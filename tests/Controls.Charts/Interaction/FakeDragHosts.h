/*
 * Lets wheel code run its two kinds of drag against hosts that a test fully controls. Both hosts
 * keep their state in public fields: a test fills in the answers first, lets the wheel act, then
 * reads back what was recorded. The direction host answers each query straight from a field, while
 * the aspect host logs the order of the calls it gets and can announce a course while a drag
 * begins.
 */
#pragma once
// Test doubles of the chart's drag hosts: they record what the wheel asks and answer what a test sets.
#include "Controls.Charts/Interaction/IAspectDragHost.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"

#include <optional>
#include <string>
#include <vector>

namespace FakeHosts {

using namespace Lumo::Controls::Charts::Interaction;

class FakeDirectionHost final : public IDirectionDragHost {
public:
    ChartDirectionDragRoles Roles;
    std::vector<double> Angles{90.0};
    bool AspectPoints = true;
    bool DragAspects = false;
    int Sense = 0;
    bool OwnPlace = false;
    bool Forward = true;
    std::optional<Lumo::ChartContracts::DirectionTuple> Displayed;
    std::shared_ptr<DirectionDropCommand> DropCommand;
    std::optional<std::string> Description;
    std::vector<ChartBodyDirectionDropRequest> Described;

    ChartDirectionDragRoles DirectionDragRoles() const override { return Roles; }
    std::vector<double> DirectionAspectAngles() const override { return Angles; }
    bool OffersAspectPoints() const override { return AspectPoints; }
    bool ShowsDragAspects() const override { return DragAspects; }
    int AspectSense() const override { return Sense; }
    bool OffersOwnPlace() const override { return OwnPlace; }
    bool ForwardRotation() const override { return Forward; }
    std::optional<Lumo::ChartContracts::DirectionTuple> DisplayedDirection() const override { return Displayed; }
    std::shared_ptr<DirectionDropCommand> DropDraggedPromissorCmd() const override { return DropCommand; }
    std::optional<std::string> Describe(const ChartBodyDirectionDropRequest& request) override {
        // Recorded before the answer is given, so Described also holds requests that get no
        // description. Description is not used up: later requests get the same answer until a test
        // changes it.
        Described.push_back(request);
        return Description;
    }
};

class FakeAspectHost final : public IAspectDragHost {
public:
    std::vector<std::string> Calls;
    std::vector<ChartBodyAspectDragRequest> Followed;
    // Holds the latest drop and stays empty until one arrives; repeated drops show up in Calls.
    std::optional<ChartBodyAspectDragRequest> Dropped;
    // Raised from BeginAspectDrag, as the real host does before it returns.
    AspectDragCoursePtr CourseOnBegin;

    void BeginAspectDrag(const Lumo::ChartEngine::ChartPoint& point) override {
        Calls.push_back("Begin " + point.Body.Name);
        // A null course raises nothing, so a test can check a drag that has begun but has no
        // course yet.
        if (CourseOnBegin) AspectDragCourseResolved().Raise(this, CourseOnBegin);
    }
    void FollowAspectDrag(const ChartBodyAspectDragRequest& request) override {
        Calls.push_back("Follow");
        Followed.push_back(request);
    }
    // Nothing is awaited here, so the drop is already recorded when the call returns.
    QCoro::Task<void> DropAspectDragAsync(const ChartBodyAspectDragRequest& request) override {
        Calls.push_back("Drop");
        Dropped = request;
        co_return;
    }
    void CancelAspectDrag() override { Calls.push_back("Cancel"); }
};

} // namespace FakeHosts
