#pragma once
// The editors of a chart's lists as the application gives them to every chart: the input library's
// body-selection facet for a body list and its numeric-list facet for the aspect angles.
//
// Each editor is its facet: the settings panels reach the facet through the chart's Bodies() and
// Aspects() (a cross-cast from the editor interface) and bind the body list and the aspect grid to the
// facet's own properties. The chart only populates, activates and disposes the editor; the facet
// rewrites the chart's list after each user edit and then calls the chart back.
#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.ViewModels/IChartListEditors.h"
#include "Controls.SwissEph/ViewModels/BodySelectionFacet.h"
#include "Controls.SwissEph/ViewModels/NumericItemsFacet.h"

#include <functional>
#include <memory>
#include <vector>

namespace Lumo::Controls::Charts::Panels {

// One body list of a chart, with the presets of its category.
class BodyListEditor final : public ViewModels::IBodyListEditor, public SwissEph::ViewModels::BodySelectionFacet {
public:
    BodyListEditor(const ViewModels::ChartWindowServices& services, AppServices::SwissEph::BodyListCategory category,
                   std::vector<SwissEphemeris::Body>& list, std::function<void()> changed);
    ~BodyListEditor() override;

    SwissEph::ViewModels::BodySelectionFacet& Facet() noexcept { return *this; }
    AppServices::SwissEph::BodyListCategory Category() const noexcept { return m_category; }

    // Before Activate the rows take their checks from the chart's list; afterwards the facet keeps the
    // checks across the rebuild itself (by body number, the Sun carried to the Earth and back).
    void Populate(const std::vector<SwissEphemeris::Body>& availableBodies) override;
    void Activate() override;
    void Dispose() override;
    bool IsDisposed() const noexcept { return m_disposed; }

    // The editor behind a chart's Bodies() (or another body list of the chart); null for another editor.
    static BodyListEditor* Of(ViewModels::IBodyListEditor* editor) noexcept {
        return dynamic_cast<BodyListEditor*>(editor);
    }

private:
    std::vector<SwissEphemeris::Body>& m_list;
    AppServices::SwissEph::BodyListCategory m_category;
    bool m_active = false;
    bool m_disposed = false;
};

// A chart's aspect angles (zodiac degrees, 0 up to 360), with the aspect-list presets of its category.
class AspectListEditor final : public ViewModels::IAspectListEditor,
                               public SwissEph::ViewModels::NumericItemsFacet<AppServices::SwissEph::ChartAspectsPreset> {
public:
    using FacetType = SwissEph::ViewModels::NumericItemsFacet<AppServices::SwissEph::ChartAspectsPreset>;

    AspectListEditor(const ViewModels::ChartWindowServices& services, AppServices::SwissEph::AspectListCategory category,
                     std::vector<double>& list, std::function<void()> changed);
    ~AspectListEditor() override;

    FacetType& Facet() noexcept { return *this; }
    AppServices::SwissEph::AspectListCategory Category() const noexcept { return m_category; }

    void Populate() override;
    void Activate() override;
    void Dispose() override;
    bool IsDisposed() const noexcept { return m_disposed; }

    static AspectListEditor* Of(ViewModels::IAspectListEditor* editor) noexcept {
        return dynamic_cast<AspectListEditor*>(editor);
    }

private:
    std::vector<double>& m_list;
    AppServices::SwissEph::AspectListCategory m_category;
    bool m_disposed = false;
};

class ChartListEditors final : public ViewModels::IChartListEditors {
public:
    std::shared_ptr<ViewModels::IBodyListEditor> CreateBodyListEditor(const ViewModels::ChartWindowServices& services,
                                                                      AppServices::SwissEph::BodyListCategory category,
                                                                      std::vector<SwissEphemeris::Body>& list,
                                                                      std::function<void()> changed) override;
    std::shared_ptr<ViewModels::IAspectListEditor> CreateAspectListEditor(const ViewModels::ChartWindowServices& services,
                                                                          AppServices::SwissEph::AspectListCategory category,
                                                                          std::vector<double>& list,
                                                                          std::function<void()> changed) override;
};

} // namespace Lumo::Controls::Charts::Panels
