/*
 * Copies an aspect list document and a parallel settings document into editable rows and fields,
 * and writes them back. A row callback or a changed field calls ScheduleCommit, and ApplyEdits
 * turns the current state into the contents of both documents. The baselines are separate copies
 * that ApplyBaseline can write back. A Changed event from a service reloads that document's part
 * and its baseline, unless the change is the editor's own or the editor is dirty. m_selected must
 * be moved along whenever rows are replaced or removed, because the delete command depends on it.
 */
#include "Controls.Charts.ViewModels/AspectSettingsViewModel.h"

#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"

namespace Lumo::Controls::Charts::ViewModels {

namespace AS = AppServices::SwissEph;
using Library::Enums::EnumExtensions;

namespace {
const QString NewSettingName = QStringLiteral("New Aspect Setting");
}

AspectSettingsViewModel::AspectSettingsViewModel(std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> aspects,
                                                 std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> parallels,
                                                 Collaborators collaborators, QObject* parent)
    : SettingsEditorViewModel(std::move(collaborators), parent), m_aspects(std::move(aspects)),
      m_parallels(std::move(parallels)) {
    // The checks read the members because the parameters have already been moved from and are
    // empty here.
    if (!m_aspects) throw ArgumentNullException("Value cannot be null.", "aspectSettingsService");
    if (!m_parallels) throw ArgumentNullException("Value cannot be null.", "parallelSettingsService");
    // One m_chartType drives the title, the applicability tests and the defaults, so both services
    // have to agree on it.
    if (m_parallels->ChartType() != m_aspects->ChartType())
        throw ArgumentException("The parallel service manages " + EnumExtensions::GetName(m_parallels->ChartType()) +
                                    " chart settings but the aspect service manages " +
                                    EnumExtensions::GetName(m_aspects->ChartType()) + " chart settings.",
                                "parallelSettingsService");
    m_chartType = m_aspects->ChartType();
    // Both commands must exist before the first load: PopulateFromService ends in
    // SetSelectedSetting, which dereferences m_deleteCmd.
    m_newCmd = std::make_unique<RelayCommand<>>([this](const auto&) { ExecuteNewSettingCmd(); }, nullptr, Logger());
    m_deleteCmd = std::make_unique<RelayCommand<>>([this](const auto&) { ExecuteDeleteSettingCmd(); },
                                                   [this](const auto&) { return m_selected != nullptr; }, Logger());
    PopulateFromService();
    PopulateParallelsFromService();
    TakeBaselines();
    // Subscribed last, so the first load and its baselines are complete before a handler can run.
    // Each handler reloads its own document only, and takes the baseline right after, so the
    // reloaded state becomes the one to return to.
    m_aspectsChanged = EventSubscription<>(m_aspects->Changed(), [this] {
        HandleDocumentChanged([this](bool own) {
            if (own || IsDirty()) return;
            PopulateFromService();
            TakeAspectBaseline();
        });
    });
    m_parallelsChanged = EventSubscription<>(m_parallels->Changed(), [this] {
        HandleDocumentChanged([this](bool own) {
            if (own || IsDirty()) return;
            PopulateParallelsFromService();
            TakeParallelBaseline();
        });
    });
}

// Dispose is called here because overrides such as Detach and AfterDispose can no longer be
// reached by virtual dispatch once the base destructor runs.
AspectSettingsViewModel::~AspectSettingsViewModel() { Dispose(); }

QString AspectSettingsViewModel::WindowTitle() const {
    return QString::fromStdString(EnumExtensions::GetDescription(m_chartType)) + QStringLiteral(" Aspect Settings");
}

// In this class the answer only changes the wording of ResetQuestion; loading, committing and
// saving handle the parallel document for every chart kind.
bool AspectSettingsViewModel::AreParallelsApplicable() const {
    return m_chartType == AS::ChartType::Mundane || m_chartType == AS::ChartType::Natal ||
           m_chartType == AS::ChartType::Transit;
}

bool AspectSettingsViewModel::IsOrbApplicable() const { return m_chartType != AS::ChartType::PrimaryDirections; }

QString AspectSettingsViewModel::ResetQuestion() const {
    return QStringLiteral("Reset all ") + QString::fromStdString(EnumExtensions::GetDescription(m_chartType)) +
           QStringLiteral(" chart ") +
           (AreParallelsApplicable() ? QStringLiteral("aspect and parallel settings") : QStringLiteral("aspect settings")) +
           QStringLiteral(" to their built-in defaults? ") + QStringLiteral("Your current settings will be replaced.");
}

// Selecting the current row again raises nothing. HasSelection and the delete command's condition
// are both derived from m_selected, so they are announced after the assignment.
void AspectSettingsViewModel::SetSelectedSetting(Row row) {
    if (row == m_selected) return;
    RaisePropertyChanging("SelectedSetting");
    m_selected = std::move(row);
    RaisePropertyChanged("SelectedSetting");
    RaisePropertyChanged("HasSelection");
    m_deleteCmd->NotifyCanExecuteChanged();
}

// Shared by the four orb setters; field is the member that belongs to the property called name.
// For an empty value the notification alone makes a bound input read the kept orb again. An equal
// value, such as 1.5 over 1.5, neither notifies nor schedules a commit.
void AspectSettingsViewModel::SetOrb(double& field, std::optional<double> value, const char* name) {
    if (!value) {
        RaisePropertyChanged(name);
        return;
    }
    if (*value == field) return;
    RaisePropertyChanging(name);
    field = *value;
    RaisePropertyChanged(name);
    ScheduleCommit();
}

void AspectSettingsViewModel::SetParallelColor(const QColor& value) {
    // A commit is scheduled only when SetProperty returns true, so a refused assignment does not
    // start one.
    if (SetProperty(m_parallelColor, value, "ParallelColor")) ScheduleCommit();
}

void AspectSettingsViewModel::SetContraparallelColor(const QColor& value) {
    if (SetProperty(m_contraparallelColor, value, "ContraparallelColor")) ScheduleCommit();
}

// Leaves m_selected alone, so it may still hold a disposed row afterwards; PopulateFromService
// selects anew and AfterDispose resets it.
void AspectSettingsViewModel::ClearRows() {
    for (const auto& row : m_settings)
        if (row) row->Dispose();
    m_settings.Clear();
}

void AspectSettingsViewModel::PopulateFromService() {
    ClearRows();
    // Each row gets a callback into this editor, through which its edits are scheduled like those
    // of the parallel fields.
    for (const auto& setting : *m_aspects->Current())
        m_settings.Add(std::make_shared<AspectSettingItemViewModel>(setting, [this] { ScheduleCommit(); }));
    // The first row becomes the selection, or none for an empty document; this also lets go of the
    // former, disposed row.
    SetSelectedSetting(m_settings.Empty() ? nullptr : m_settings[0]);
}

// Assigns the members directly instead of using the setters, since those would schedule a commit
// for values that were just loaded.
void AspectSettingsViewModel::PopulateParallelsFromService() {
    const auto document = m_parallels->Current();
    m_parallelEclipticOrb = document->ParallelEclipticOrb;
    m_parallelEquatorialOrb = document->ParallelEquatorialOrb;
    m_contraparallelEclipticOrb = document->ContraparallelEclipticOrb;
    m_contraparallelEquatorialOrb = document->ContraparallelEquatorialOrb;
    // Qt reads eight hex digits as alpha, red, green, blue: #FF2255CC is opaque, with red 22,
    // green 55 and blue CC.
    m_parallelColor = AspectSettingItemViewModel::ParseColor(document->ParallelColor, QColor::fromString("#FF2255CC"));
    m_contraparallelColor =
        AspectSettingItemViewModel::ParseColor(document->ContraparallelColor, QColor::fromString("#FFCC2222"));
    // Raised after all six members are set, so a listener that reads a second property does not
    // meet an old value.
    for (const char* name : {"ParallelEclipticOrb", "ParallelEquatorialOrb", "ParallelColor", "ContraparallelEclipticOrb",
                             "ContraparallelEquatorialOrb", "ContraparallelColor"})
        RaisePropertyChanged(name);
}

// Takes no baseline, unlike the Changed handlers; a caller that wants one must call TakeBaselines.
void AspectSettingsViewModel::Populate() {
    PopulateFromService();
    PopulateParallelsFromService();
}

QString AspectSettingsViewModel::BuildNewSettingName() const {
    const auto used = [this](const QString& name) {
        for (const auto& row : m_settings)
            if (row && row->Name() == name) return true;
        return false;
    };
    if (!used(NewSettingName)) return NewSettingName;
    // With rows "New Aspect Setting" and "New Aspect Setting 3" the first candidate, "New Aspect
    // Setting 2", is free and returned. The loop ends because a finite list can block only
    // finitely many numbers.
    for (int number = 2;; ++number) {
        const QString candidate = NewSettingName + QLatin1Char(' ') + QString::number(number);
        if (!used(candidate)) return candidate;
    }
}

// The row is appended at the end and selected, and the commit is scheduled without waiting for a
// first edit.
void AspectSettingsViewModel::ExecuteNewSettingCmd() {
    auto row = AspectSettingItemViewModel::CreateNew(BuildNewSettingName(), [this] { ScheduleCommit(); });
    m_settings.Add(row);
    SetSelectedSetting(row);
    ScheduleCommit();
}

void AspectSettingsViewModel::ExecuteDeleteSettingCmd() {
    if (!m_selected) return;
    const std::size_t index = m_settings.IndexOf(m_selected);
    if (index == ObservableList<Row>::npos) return;
    // Keeps the row alive for Dispose, after both the selection and the list have dropped it.
    Row removed = m_selected;
    // The selection moves before the removal, while the indices still hold. Of three rows,
    // deleting index 1 selects the row at 2, deleting index 2 selects the one at 1; deleting a
    // sole row selects nothing.
    if (index + 1 < m_settings.Count())
        SetSelectedSetting(m_settings[index + 1]);
    else if (index > 0)
        SetSelectedSetting(m_settings[index - 1]);
    else
        SetSelectedSetting(nullptr);
    m_settings.RemoveAt(index);
    removed->Dispose();
    ScheduleCommit();
}

void AspectSettingsViewModel::MoveSetting(int from, int to) {
    // Converted to int so that negative indices compare correctly instead of wrapping to large
    // unsigned values.
    const int count = static_cast<int>(m_settings.Count());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    Row row = m_settings[static_cast<std::size_t>(from)];
    m_settings.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    // The moved row ends up selected even if another one was before; if it already was, no
    // selection change is raised.
    SetSelectedSetting(row);
    ScheduleCommit();
}

// The new contents of both documents are gathered before the first Apply, so a handler that runs
// during it cannot alter what the second one writes. Row order becomes document order.
void AspectSettingsViewModel::ApplyEdits() {
    std::vector<AS::AspectSetting> settings;
    for (const auto& row : m_settings)
        if (row) settings.push_back(row->ToSetting());
    AS::ParallelAspectSettings parallels;
    parallels.ParallelEclipticOrb = m_parallelEclipticOrb;
    parallels.ParallelEquatorialOrb = m_parallelEquatorialOrb;
    parallels.ContraparallelEclipticOrb = m_contraparallelEclipticOrb;
    parallels.ContraparallelEquatorialOrb = m_contraparallelEquatorialOrb;
    parallels.ParallelColor = AspectSettingItemViewModel::ToColorHex(m_parallelColor).toStdString();
    parallels.ContraparallelColor = AspectSettingItemViewModel::ToColorHex(m_contraparallelColor).toStdString();
    m_aspects->Apply([&](std::vector<AS::AspectSetting>& document) { document = std::move(settings); });
    m_parallels->Apply([&](AS::ParallelAspectSettings& document) { document.CopyFrom(parallels); });
}

// Clones are written so that the baseline keeps its own settings and can be applied again later.
void AspectSettingsViewModel::ApplyBaseline() {
    m_aspects->Apply([this](std::vector<AS::AspectSetting>& document) {
        document.clear();
        for (const auto& setting : m_aspectBaseline) document.push_back(setting.Clone());
    });
    m_parallels->Apply([this](AS::ParallelAspectSettings& document) { document.CopyFrom(m_parallelBaseline); });
}

void AspectSettingsViewModel::ApplyDefaults() {
    // Both documents, whether or not the kind shows parallels.
    m_aspects->Apply([this](std::vector<AS::AspectSetting>& document) {
        // The aspect defaults depend on the chart kind, whereas the parallel defaults below are a
        // default-constructed object for every kind.
        document = AS::ChartAspectSettingsService::CreateDefaults(m_chartType);
    });
    m_parallels->Apply([](AS::ParallelAspectSettings& document) { document.CopyFrom(AS::ParallelAspectSettings()); });
}

QCoro::Task<void> AspectSettingsViewModel::SaveDocumentsAsync() {
    // The parallel document is not written when the aspect document could not be.
    auto aspects = m_aspects->SaveAsync();
    // An exception here leaves the coroutine before the second SaveAsync is called; the saves run
    // one after the other.
    co_await aspects;
    auto parallels = m_parallels->SaveAsync();
    co_await parallels;
}

void AspectSettingsViewModel::TakeAspectBaseline() {
    m_aspectBaseline.clear();
    for (const auto& setting : *m_aspects->Current()) m_aspectBaseline.push_back(setting.Clone());
}

void AspectSettingsViewModel::TakeParallelBaseline() {
    // Starting from a fresh object leaves nothing of the former baseline behind.
    m_parallelBaseline = AS::ParallelAspectSettings();
    m_parallelBaseline.CopyFrom(*m_parallels->Current());
}

void AspectSettingsViewModel::TakeBaselines() {
    TakeAspectBaseline();
    TakeParallelBaseline();
}

void AspectSettingsViewModel::AfterDispose() {
    ClearRows();
    m_selected.reset(); // forgotten without a notification: the window is gone
}

// Drops both subscriptions, so later Changed events no longer reach the handlers, which capture
// this.
void AspectSettingsViewModel::Detach() {
    m_aspectsChanged.Reset();
    m_parallelsChanged.Reset();
}

} // namespace Lumo::Controls::Charts::ViewModels
