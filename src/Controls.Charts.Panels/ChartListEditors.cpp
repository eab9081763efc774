/*
 * Connects the chart window's body and aspect lists to the shared selection facets that edit them.
 * Each editor hands its list, preset manager and dialogs to its base facet and wraps the change
 * callback in a check of its own state. Populate fills the items, Activate starts the facet, and
 * Dispose ends the editor for good: later calls return without effect. The factory methods at the
 * end hand the editors out behind their interfaces.
 */
#include "Controls.Charts.Panels/ChartListEditors.h"

#include "Common/TaskGuard.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "PresentationServices/CollectionManagers/NumericItemsManager.h"

namespace Lumo::Controls::Charts::Panels {

using AppServices::SwissEph::AspectListCategory;
using AppServices::SwissEph::BodyListCategory;
using AppServices::SwissEph::ChartAspectsPreset;
using SwissEph::CollectionManagers::SelectableBodiesManager;
using SwissEph::ViewModels::BodySelectionFacet;

namespace {

// The message box of an aspect preset that an earlier version stored unreadably. Shown without
// waiting: the preset command that found it has nothing left to do.
SwissEph::CommandManagers::ShowInfoMessage InfoMessages(const ViewModels::ChartWindowServices& services) {
    // The returned function holds its own share of the dialog service, so it does not depend on
    // the services object staying alive.
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs = services.ShowMessageDialogService;
    // Without a dialog service the result is an empty function.
    if (!dialogs) return nullptr;
    return [dialogs](const QString& title, const QString& message, QWidget* owner) {
        TaskGuard::Detach(dialogs->ShowInfoDialogAsync(title, message, owner));
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Body lists

BodyListEditor::BodyListEditor(const ViewModels::ChartWindowServices& services, BodyListCategory category,
                               std::vector<SwissEphemeris::Body>& list, std::function<void()> changed)
    : BodySelectionFacet([] { return false; }, services.BodiesPresetManager, static_cast<std::int32_t>(category), list,
                         services.NameEntryDialogService,
                         // The chart hears of edits only between Activate and Dispose.
                         [this, changed = std::move(changed)] {
                             // The flag is set only after the facet's Activate returns, so changes
                             // made while populating or activating stay unreported.
                             if (m_active && !m_disposed && changed) changed();
                         }),
      m_list(list), m_category(category) {}

BodyListEditor::~BodyListEditor() = default;

void BodyListEditor::Populate(const std::vector<SwissEphemeris::Body>& availableBodies) {
    if (m_disposed) return;
    BodySelectionFacet::Populate(availableBodies);
    // Before activation the chart's list decides which items are selected. A later Populate skips
    // this step and leaves the items to the facet.
    if (!m_active) SelectableBodiesManager().AssignBodySelections(m_list, Items());
}

void BodyListEditor::Activate() {
    if (m_disposed || m_active) return;
    BodySelectionFacet::Activate();
    // Set last, so that a change raised inside the facet's Activate does not reach the chart. It
    // also makes a second Activate do nothing.
    m_active = true;
}

void BodyListEditor::Dispose() {
    if (m_disposed) return;
    // Set before the facet is disposed, so a change raised during its teardown is swallowed and a
    // nested Dispose returns at once.
    m_disposed = true;
    BodySelectionFacet::Dispose();
}

// ---------------------------------------------------------------------------------------------------
// Aspect angles

AspectListEditor::AspectListEditor(const ViewModels::ChartWindowServices& services, AspectListCategory category,
                                   std::vector<double>& list, std::function<void()> changed)
    : FacetType(
          [] { return false; }, SwissEph::ViewModels::NumericItemKind::ZodiacDegrees, services.AspectsPresetManager, list,
          services.NameEntryDialogService, InfoMessages(services),
          [category](const std::string& name, const std::vector<double>& values) {
              // The facet supplies only a name and values; the captured category ties each new
              // preset to the kind of list this editor serves.
              return std::make_shared<ChartAspectsPreset>(name, values, category);
          },
          [this, changed = std::move(changed)] {
              // Unlike the body editor, this one does not wait for Activate: a change before it is
              // passed on too.
              if (!m_disposed && changed) changed();
          },
          static_cast<std::int32_t>(category)),
      m_list(list), m_category(category) {}

AspectListEditor::~AspectListEditor() = default;

void AspectListEditor::Populate() {
    if (m_disposed) return;
    // Fills the items straight from the list, whether or not the editor is active, without calling
    // a Populate of the facet.
    PresentationServices::CollectionManagers::NumericItemsManager().PopulateNumericItems(m_list, Items());
}

void AspectListEditor::Activate() {
    // No active flag is kept here, so each call before Dispose goes through to the facet.
    if (m_disposed) return;
    FacetType::Activate();
}

void AspectListEditor::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    FacetType::Dispose();
}

// ---------------------------------------------------------------------------------------------------

std::shared_ptr<ViewModels::IBodyListEditor> ChartListEditors::CreateBodyListEditor(
    const ViewModels::ChartWindowServices& services, BodyListCategory category, std::vector<SwissEphemeris::Body>& list,
    std::function<void()> changed) {
    // The new editor is neither populated nor active yet, and `changed` stays silent until the
    // caller activates it.
    return std::make_shared<BodyListEditor>(services, category, list, std::move(changed));
}

std::shared_ptr<ViewModels::IAspectListEditor> ChartListEditors::CreateAspectListEditor(
    const ViewModels::ChartWindowServices& services, AspectListCategory category, std::vector<double>& list,
    std::function<void()> changed) {
    return std::make_shared<AspectListEditor>(services, category, list, std::move(changed));
}

} // namespace Lumo::Controls::Charts::Panels
