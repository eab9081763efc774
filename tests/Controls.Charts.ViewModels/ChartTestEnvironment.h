/*
 * Puts a chart view model under the full control of a test: time, calculation results, dialogs and
 * storage move when the test says so. Methods that act as a service return or record simple
 * values, and public fields let a test set the next answer or read what the chart asked for. A
 * test creates the environment, adjusts its fakes, creates a chart from it, and then drives the
 * chart together with the fake clock and the held calculations. The chart and the environment
 * share the fakes, so both see the same flags and recordings. Work resumed by a completion runs
 * while events are processed, which the completing methods do themselves.
 */
#pragma once
// Fakes for the chart view-model tests: a chart calculator whose calculations the test completes, the
// settings documents, preset managers, natal records, list editors, the wheel's presentation, a
// clipboard and a chart-file service, and one environment that wires them into ChartWindowServices.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculationException.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "SwissEphemeris/NatalRecord.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/MemoryChartServices.h"
#include "TestSupport/RecordingLogger.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ChartTests {

namespace VM = Lumo::Controls::Charts::ViewModels;
namespace SE = Lumo::SwissEphemeris;
namespace CE = Lumo::ChartEngine;
namespace AS = Lumo::AppServices::SwissEph;

// --- Settings documents ---------------------------------------------------------------------------
template <class TDocument, class TInterface>
using FakeDocument = TestSupport::MemoryDocument<TDocument, TInterface>;
using FakeChartSettings = TestSupport::MemoryChartSettings;
using FakeAspectSettings = TestSupport::MemoryAspectSettings;
using FakeParallelSettings = TestSupport::MemoryParallelSettings;

// Returns the same two documents whatever chart type is asked for, so a test edits one document
// and any chart sees the change.
class FakeCatalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    std::shared_ptr<FakeAspectSettings> Aspects = std::make_shared<FakeAspectSettings>(AS::ChartType::Natal);
    std::shared_ptr<FakeParallelSettings> Parallels = std::make_shared<FakeParallelSettings>(AS::ChartType::Natal);
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType) const override {
        return Aspects;
    }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType) const override {
        return Parallels;
    }
    // Finishes at once, as the documents are in memory from the start.
    QCoro::Task<void> LoadAllAsync() override { co_return; }
};

// --- Presets and records ---------------------------------------------------------------------------
template <class T>
using FakePresetManager = TestSupport::MemoryPresetManager<T>;
using FakeNatalRecords = TestSupport::MemoryNatalRecords;

// --- Chart calculator -----------------------------------------------------------------------------
// Every calculation waits until the test completes it (CompleteNext / CompleteAll) or fails it, unless
// AutoComplete is set. The result puts body i at 10·i degrees and matches the request's aspects.
class FakeCalculator final : public CE::IChartCalculator {
public:
    // One requested calculation. The completion is shared with the coroutine that waits on it, so
    // settling it here resumes the chart.
    struct Call {
        CE::ChartCalculationRequest Request;
        std::shared_ptr<Lumo::TaskCompletionSource<CE::ChartData>> Completion;
    };

    // Checked when a calculation starts. Setting it later does not release calculations that are
    // already held.
    bool AutoComplete = false;
    // Marks results as polar fallback, provided they have cusps. It is read when a result is
    // built: at the call with AutoComplete, otherwise on completion.
    bool PolarFallback = false;
    // Calculations run to their end even when their token is cancelled (as a calculation already
    // past its last cancellation check does).
    bool IgnoreCancellation = false;

    QCoro::Task<CE::ChartData> CalculateAsync(CE::ChartCalculationRequest request, std::stop_token token) const override;

    // Static and public, so a test can build the result it expects for a request without running a
    // calculation.
    static CE::ChartData ResultFor(const CE::ChartCalculationRequest& request, bool polar);

    // Counts finished, failed and cancelled calls as well, since calls are not removed. Tests
    // compare differences of this number.
    std::size_t CallCount() const { return m_calls.size(); }
    const CE::ChartCalculationRequest& Request(std::size_t index) const { return m_calls.at(index).Request; }
    // Needs at least one recorded call. The reference points into a growing vector, so it may
    // dangle once another calculation starts.
    const CE::ChartCalculationRequest& LastRequest() const { return m_calls.back().Request; }
    std::size_t PendingCount() const;
    // Completes the oldest pending calculation with its result.
    void CompleteNext();
    // Fails the oldest pending calculation with the given exception and runs what that resumes.
    void FailNext(std::exception_ptr failure);

private:
    // Mutable because the calculator interface is const, while recording a call changes the list.
    mutable std::vector<Call> m_calls;
};

// --- Wheel presentation -----------------------------------------------------------------------------
class FakePresentation final : public VM::IChartPresentation {
public:
    // Each theme change bumps the variant, which the appearance carries.
    int ThemeVariant = 0;
    // Makes FormatCoordinate throw, for tests of how a chart copes with a presentation that fails.
    bool ThrowOnFormatCoordinate = false;
    // Counts how often an appearance was built, which shows needless or missing rebuilds. Mutable,
    // as the presentation methods are const.
    mutable int AppearanceCount = 0;
    // One context for each Describe call, in call order, so back() belongs to the latest one.
    mutable std::vector<VM::ChartEntityDescriptionContext> DescribedContexts;

    VM::AspectColorMap BuildAspectColors(std::span<const AS::ResolvedAspect> resolved) const override;
    QVariant CreateAppearance(const AS::ChartSettings& settings, const VM::AspectColorMap& aspectColors,
                              const AS::ParallelAspectSettings& parallelSettings) const override;
    Lumo::Event<>& ThemeChanged() override { return m_themeChanged; }
    std::string Describe(const Lumo::Controls::Charts::ChartEntity& entity,
                         const VM::ChartEntityDescriptionContext& context) const override;
    std::string ComposeNatal(const std::string& heading, const std::string& locationName, const CE::ChartMoment& moment,
                             const CE::ChartFrame& frame, std::optional<SE::HouseSystem> houseSystem) const override;
    std::string ComposeMundane(const std::string& locationName, const CE::ChartMoment& moment, const CE::ChartFrame& frame,
                               std::optional<SE::HouseSystem> houseSystem) const override;
    std::string ComposeTransit(const std::string& locationName, const CE::ChartMoment& moment,
                               const std::string& natalRecordName, const std::string& natalLocationName,
                               const CE::ChartMoment& natalMoment, const CE::ChartFrame& frame,
                               std::optional<SE::HouseSystem> houseSystem) const override;
    std::string FormatCoordinate(double longitude, Lumo::ChartContracts::CoordinateDisplayFormat format,
                                 bool withSeconds) const override;
    std::string FormatPosition(double longitude, bool retrograde,
                               Lumo::ChartContracts::CoordinateDisplayFormat format) const override;
    std::string FormatLatitude(double latitude, Lumo::ChartContracts::CoordinateDisplayFormat format,
                               bool withSeconds) const override;
    std::string SpeedRow(const CE::ChartPoint& point) const override;
    std::string DistanceRow(const CE::ChartPoint& point) const override;

    // The variant is raised before the event, so a handler that rebuilds the appearance already
    // gets the new number.
    void SwitchTheme() {
        ++ThemeVariant;
        m_themeChanged.Raise();
    }

private:
    Lumo::Event<> m_themeChanged;
};

// --- List editors -----------------------------------------------------------------------------------
class FakeBodyEditor final : public VM::IBodyListEditor {
public:
    // Holds a reference to the caller's list and not a copy, so that list has to outlive every
    // edit made through this editor.
    FakeBodyEditor(AS::BodyListCategory category, std::vector<SE::Body>& list, std::function<void()> changed)
        : Category(category), List(list), Changed(std::move(changed)) {}
    void Populate(const std::vector<SE::Body>& available) override {
        ++PopulateCount;
        // Keeps the bodies last offered, so a test can check what the user could have picked from.
        Offered = available;
    }
    void Activate() override { Active = true; }
    void Dispose() override { Disposed = true; }
    // An edit as the user makes it: the list is rewritten, then the chart is told.
    void Edit(const std::function<void(std::vector<SE::Body>&)>& change) {
        change(List);
        // The list has changed even if the editor is inactive or disposed; just the notification
        // is held back. A test can thus show that the chart ignores an editor it has not activated
        // or has already disposed.
        if (Active && !Disposed) Changed();
    }

    AS::BodyListCategory Category;
    std::vector<SE::Body>& List;
    std::function<void()> Changed;
    std::vector<SE::Body> Offered;
    // Tells a repeated fill apart from a single one, which the offered list alone cannot show.
    int PopulateCount = 0;
    bool Active = false;
    bool Disposed = false;
};

class FakeAspectEditor final : public VM::IAspectListEditor {
public:
    // Binds to the caller's angle list in the same way as the body editor, with the same demand on
    // its lifetime.
    FakeAspectEditor(std::vector<double>& list, std::function<void()> changed) : List(list), Changed(std::move(changed)) {}
    void Populate() override { ++PopulateCount; }
    void Activate() override { Active = true; }
    void Dispose() override { Disposed = true; }
    // Rewrites the angles first, so the callback already finds the new list.
    void Edit(const std::function<void(std::vector<double>&)>& change) {
        change(List);
        if (Active && !Disposed) Changed();
    }

    std::vector<double>& List;
    std::function<void()> Changed;
    int PopulateCount = 0;
    bool Active = false;
    bool Disposed = false;
};

// Keeps a shared pointer to each editor it creates, so a test can act as the user through it and
// can still examine it after the chart has let go.
class FakeListEditors final : public VM::IChartListEditors {
public:
    // In order of creation, so an editor created again for the same category is found further
    // back.
    std::vector<std::shared_ptr<FakeBodyEditor>> BodyEditors;
    std::vector<std::shared_ptr<FakeAspectEditor>> AspectEditors;

    std::shared_ptr<VM::IBodyListEditor> CreateBodyListEditor(const VM::ChartWindowServices&, AS::BodyListCategory category,
                                                              std::vector<SE::Body>& list,
                                                              std::function<void()> changed) override {
        // The callback is moved into the editor and fires from its Edit method.
        BodyEditors.push_back(std::make_shared<FakeBodyEditor>(category, list, std::move(changed)));
        return BodyEditors.back();
    }
    std::shared_ptr<VM::IAspectListEditor> CreateAspectListEditor(const VM::ChartWindowServices&, AS::AspectListCategory,
                                                                  std::vector<double>& list,
                                                                  std::function<void()> changed) override {
        // The aspect category is not recorded, so these editors can be told apart by their order
        // alone.
        AspectEditors.push_back(std::make_shared<FakeAspectEditor>(list, std::move(changed)));
        return AspectEditors.back();
    }
};

// --- Clipboard and chart files ----------------------------------------------------------------------
class FakeClipboard final : public VM::IClipboardService {
public:
    // Holds the texts that were set successfully, oldest first; a failed call leaves it unchanged.
    std::vector<std::string> Texts;
    bool Fail = false;
    QCoro::Task<void> SetTextAsync(std::string text) override {
        // Thrown inside a coroutine, so the exception is stored in the task and reaches the caller
        // when it awaits, not at the call itself.
        if (Fail) throw Lumo::InvalidOperationException("The clipboard is locked.");
        Texts.push_back(std::move(text));
        co_return;
    }
};

class FakeChartFiles final : public Lumo::Controls::Charts::IChartFileService {
public:
    // The answer of the next save: a path, or none as when the user cancels the dialog.
    std::optional<std::string> Answer = "/charts/Saved Chart.orrivel";
    // Holds each request, including those answered with no path, so a cancelled save still counts.
    std::vector<Lumo::Controls::Charts::ChartSaveRequest> Requests;
    // Answers without waiting, and ignores the owner window and the stop token. No file is
    // written, so the path is plain text to the chart.
    QCoro::Task<std::optional<std::string>> SaveAsync(Lumo::Controls::Charts::ChartSaveRequest request, QWidget*,
                                                      std::stop_token) override {
        Requests.push_back(std::move(request));
        std::optional<std::string> answer = Answer; // a copy: co_return moves from what it is given
        co_return answer;
    }
};

// --- The environment --------------------------------------------------------------------------------
struct ChartEnvironment {
    ChartEnvironment();

    std::shared_ptr<FakeCalculator> Calculator = std::make_shared<FakeCalculator>();
    std::shared_ptr<FakeNatalRecords> Records = std::make_shared<FakeNatalRecords>();
    std::shared_ptr<FakePresetManager<AS::SelectableBodiesPreset>> BodyPresets =
        std::make_shared<FakePresetManager<AS::SelectableBodiesPreset>>();
    std::shared_ptr<FakePresetManager<AS::ChartAspectsPreset>> AspectPresets =
        std::make_shared<FakePresetManager<AS::ChartAspectsPreset>>();
    std::shared_ptr<FakeChartSettings> Settings = std::make_shared<FakeChartSettings>();
    std::shared_ptr<FakeCatalog> Catalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<TestSupport::UnansweredNameEntry> NameEntry = std::make_shared<TestSupport::UnansweredNameEntry>();
    std::shared_ptr<TestSupport::SilentMessageDialogs> Dialogs = std::make_shared<TestSupport::SilentMessageDialogs>();
    // Serves as the time source and as the timers, so delays run out when a test advances it and
    // not with real time.
    std::shared_ptr<TestSupport::FakeClock> Clock = std::make_shared<TestSupport::FakeClock>();
    std::shared_ptr<TestSupport::RecordingLogger> Logger = std::make_shared<TestSupport::RecordingLogger>();
    std::shared_ptr<FakeClipboard> Clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeChartFiles> Files = std::make_shared<FakeChartFiles>();
    std::shared_ptr<FakePresentation> Presentation = std::make_shared<FakePresentation>();
    std::shared_ptr<FakeListEditors> Editors = std::make_shared<FakeListEditors>();
    // The record that new charts are built on. Changing its date or zone before creating a chart
    // sets where that chart starts.
    std::shared_ptr<SE::NatalRecord> Record;

    // Collects the current pointers into the structure a chart takes at construction.
    VM::ChartWindowServices Services() const;
    // A natal record in New York at 1990-01-31 12:00, held by the records collection.
    static std::shared_ptr<SE::NatalRecord> MakeRecord(std::string name = "Ada", std::string zone = "America/New_York",
                                                       double latitude = 40.7);

    // Moves the fake clock (firing delays) and runs what that resumed.
    void Advance(std::chrono::milliseconds duration) { Clock->Advance(duration); }
    // Runs queued work without moving the clock, for results that need no delay. Static, as the
    // event queue does not belong to one environment.
    static void Process() { TestSupport::FakeClock::ProcessEvents(); }
    // Advances past the recalculation delay and completes what is pending.
    void Settle();
};

// A chart kind for testing the base: a natal-moment chart whose engine readiness the test decides.
class TestChart final : public VM::NatalMomentChartViewModelBase {
public:
    // The default angles 0, 90 and 120 give a chart a few aspects to match and name. Passing
    // std::nullopt for the angles leaves the choice of list to the base class.
    static std::unique_ptr<TestChart> Create(const ChartEnvironment& environment,
                                             std::optional<Lumo::Controls::Charts::ChartDisplayState> saved = std::nullopt,
                                             SE::CoordinateOrigin origin = SE::CoordinateOrigin::Geocentric,
                                             std::optional<std::vector<double>> angles = std::vector<double>{0, 90, 120});

    // Starts as false and is returned by IsEngineReady, so a test has to switch it on to see the
    // behavior of a ready engine.
    bool EngineReady = false;
    // Counts the notifications from the base class, so a test can see that a change was reported
    // once, not at all or twice.
    int PositionalInputsChanges = 0;
    int AspectListEdits = 0;

    std::string IconGeometryKey() const override { return "TestChartGeometry"; }
    // Defines what counts as a change: the base class compares these states to decide whether the
    // chart is dirty.
    Lumo::Controls::Charts::ChartWindowState CaptureState() const override;
    // Lets the entity menu offer the metrics item for a body.
    bool OffersBodyMetrics() const override { return true; }

    // The protected operations tests drive directly.
    using ChartViewModelBase::BuildParallelDefinitions;
    using ChartViewModelBase::DescribeCalculationError;
    using ChartViewModelBase::FreezeHouses;
    using ChartViewModelBase::MoveStepMomentToNow;
    using ChartViewModelBase::SanitizeFileName;
    using ChartViewModelBase::SeedBodyList;
    using ChartViewModelBase::ThawHouses;

protected:
    CE::ChartCalculationRequest BuildRequest() override;
    // The bare title. The file name and the star for unsaved changes are added to it outside this
    // method.
    std::string BuildTitle() const override { return "Test Chart"; }
    // Contains three characters that are not allowed in file names, so a save shows whether the
    // suggestion is sanitized on its way to the service.
    std::string BuildSuggestedFileName() const override { return "Ada/Lovelace: Test?"; }
    std::string BuildChartInfoText(const CE::ChartCalculationRequest&,
                                   const std::optional<DisplayedMomentPair>&) const override {
        return "info";
    }
    // Takes the natal orientation from the settings, in line with the natal chart type passed to
    // the base class.
    Lumo::ChartContracts::ChartOrientation GetDefaultOrientation(const AS::ChartSettings& settings) const override {
        return settings.NatalOrientation;
    }
    bool IsEngineReady() const override { return EngineReady; }
    void OnPositionalInputsChanged() override { ++PositionalInputsChanges; }
    void OnAspectAngleListEdited() override { ++AspectListEdits; }

private:
    // Private, so charts are made through Create, which also runs the initialization that the
    // constructor leaves out.
    TestChart(const ChartEnvironment& environment, const std::optional<Lumo::Controls::Charts::ChartDisplayState>& saved);
};

} // namespace ChartTests
