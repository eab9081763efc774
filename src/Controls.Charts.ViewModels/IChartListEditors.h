#pragma once
// The editors of a chart's body lists and aspect-angle list, as the chart view model drives them.
// The chart owns each list; an editor shows it as selectable rows (bodies) or a number grid (angles)
// with presets, rewrites the list after every user edit and then calls the chart's callback. The
// input-controls library's body-selection and numeric-list facets fulfil these contracts; the chart
// only creates, fills, activates and disposes them.
#include "AppServices.SwissEph/AspectListCategory.h"
#include "AppServices.SwissEph/BodyListCategory.h"
#include "SwissEphemeris/Body.h"

#include <functional>
#include <memory>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

struct ChartWindowServices;

class IBodyListEditor {
public:
    virtual ~IBodyListEditor() = default;
    // Builds the rows from the bodies the chart's frame offers, in their order, and marks as selected
    // the rows whose bodies are in the edited list. Called again when the offered bodies change.
    virtual void Populate(const std::vector<SwissEphemeris::Body>& availableBodies) = 0;
    // From now on edits rewrite the list and call the change callback.
    virtual void Activate() = 0;
    // Ends every subscription; the editor calls nothing afterwards.
    virtual void Dispose() = 0;
};

class IAspectListEditor {
public:
    virtual ~IAspectListEditor() = default;
    // Builds the rows from the edited list.
    virtual void Populate() = 0;
    virtual void Activate() = 0;
    virtual void Dispose() = 0;
};

class IChartListEditors {
public:
    virtual ~IChartListEditors() = default;
    // An editor over `list` (owned by the chart, which outlives the editor) whose presets are those
    // of `category`; `changed` runs after each edit has rewritten the list.
    virtual std::shared_ptr<IBodyListEditor> CreateBodyListEditor(const ChartWindowServices& services,
                                                                  AppServices::SwissEph::BodyListCategory category,
                                                                  std::vector<SwissEphemeris::Body>& list,
                                                                  std::function<void()> changed) = 0;
    // An editor of zodiac degrees (0 up to 360) whose presets are ChartAspectsPresets of `category`.
    virtual std::shared_ptr<IAspectListEditor> CreateAspectListEditor(const ChartWindowServices& services,
                                                                      AppServices::SwissEph::AspectListCategory category,
                                                                      std::vector<double>& list,
                                                                      std::function<void()> changed) = 0;
};

} // namespace Lumo::Controls::Charts::ViewModels
