#pragma once
// The chart's side of a promissor drag and of the pinned ghost, implemented by the directed chart
// view models. UI thread only.
#include "ChartContracts/DirectionTuple.h"
#include "Common/Command.h"
#include "Common/Event.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/ChartDirectionDragRoles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::Interaction {

// A host that works out a preview of the direction a drag points at in the background.
class IDirectionDragPreview {
public:
    virtual ~IDirectionDragPreview() = default;
    // Raised on the UI thread when the preview is ready, so a drag ghost asks for its text again.
    Event<>& PreviewCompleted() { return m_previewCompleted; }

protected:
    IDirectionDragPreview() = default;

private:
    Event<> m_previewCompleted;
};

using DirectionDropCommand = ICommand<ChartBodyDirectionDropRequest>;

class IDirectionDragHost : public IDirectionDragPreview {
public:
    virtual ChartDirectionDragRoles DirectionDragRoles() const = 0;
    // Degrees.
    virtual std::vector<double> DirectionAspectAngles() const = 0;
    virtual bool OffersAspectPoints() const = 0;
    virtual bool ShowsDragAspects() const = 0;
    // Zero: aspect points lie at the significator plus the angle; otherwise at the significator minus it.
    virtual int AspectSense() const = 0;
    // Whether the significator of the promissor's own body number is a target.
    virtual bool OffersOwnPlace() const = 0;
    // Whether a counter-clockwise drag winds forward.
    virtual bool ForwardRotation() const = 0;
    // The direction the chart shows, drawn as the pinned ghost.
    virtual std::optional<ChartContracts::DirectionTuple> DisplayedDirection() const = 0;
    virtual std::shared_ptr<DirectionDropCommand> DropDraggedPromissorCmd() const = 0;
    // The label of a dragged direction, or none.
    virtual std::optional<std::string> Describe(const ChartBodyDirectionDropRequest& request) = 0;

    // Raised with the property's name ("DisplayedDirection", "OffersAspectPoints", ...).
    Event<std::string>& PropertyChanged() { return m_propertyChanged; }

private:
    Event<std::string> m_propertyChanged;
};

} // namespace Lumo::Controls::Charts::Interaction
