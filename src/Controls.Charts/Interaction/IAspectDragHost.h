#pragma once
// The chart's side of an aspect drag, implemented by the transiting chart view models. The wheel says
// where the pointer has turned; the host moves the chart's moment and reports back through its two
// events, raised with the host itself as sender. UI thread only.
#include "ChartEngine/ChartPoint.h"
#include "Common/Event.h"
#include "Controls.Charts/Interaction/AspectDragCourse.h"
#include "Controls.Charts/Interaction/AspectDragJudgement.h"
#include "Controls.Charts/Interaction/ChartBodyAspectDragRequest.h"

#include <qcoro/qcorotask.h>

namespace Lumo::Controls::Charts::Interaction {

class IAspectDragHost {
public:
    virtual ~IAspectDragHost() = default;

    // Ends a previous aspect drag, opens the course for the point and raises AspectDragCourseResolved
    // before it returns.
    virtual void BeginAspectDrag(const ChartEngine::ChartPoint& point) = 0;
    virtual void FollowAspectDrag(const ChartBodyAspectDragRequest& request) = 0;
    // Lands the chart; the wheel does not await it.
    virtual QCoro::Task<void> DropAspectDragAsync(const ChartBodyAspectDragRequest& request) = 0;
    // Restores the moment from before the drag, when one is active.
    virtual void CancelAspectDrag() = 0;

    Event<const IAspectDragHost*, AspectDragJudgement>& AspectDragTargetsResolved() { return m_targetsResolved; }
    Event<const IAspectDragHost*, AspectDragCoursePtr>& AspectDragCourseResolved() { return m_courseResolved; }

protected:
    IAspectDragHost() = default;

private:
    Event<const IAspectDragHost*, AspectDragJudgement> m_targetsResolved;
    Event<const IAspectDragHost*, AspectDragCoursePtr> m_courseResolved;
};

} // namespace Lumo::Controls::Charts::Interaction
