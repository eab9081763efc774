// The natal-records editor with 10,000 records: opening the window, typing a character into a cell,
// committing a cell, saving (in whole, and the reconcile step on the UI thread alone) and importing
// a 10,000-row CSV file. The collection and the CSV files are the real ones, in a temporary folder.
// Runs under the offscreen platform unless another is chosen.
#include "Common/HeapRelease.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsExchangeService.h"
#include "Dialogs.SwissEph/NatalRecordsEditorView.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/Await.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

using namespace Lumo;
using Lumo::Dialogs::SwissEph::NatalRecordsEditorView;
using Lumo::MessageDialogs::MessageDialogResponse;
using Lumo::SwissEphemeris::NatalRecord;
using Lumo::SwissEphemeris::WallClockDateTime;
namespace RefData = Lumo::AppServices::SwissEph::ReferenceData;

// The row picks and the import check are derived from this number, so it can be changed in one
// place.
constexpr int RecordCount = 10'000;

// Gives every place the same zone, the one MakeRecords writes into its records, so no real zone
// lookup enters the figures.
class FixedZone final : public GeoTimeZone::ITimeZoneLookup {
public:
    std::string GetTimeZoneId(double, double) const override { return "America/New_York"; }
};

// Every box closes at once; questions answer Yes.
class QuietDialogs final : public MessageDialogs::IShowMessageDialogService {
public:
    QCoro::Task<void> ShowErrorDialogAsync(QString, QString message, QWidget*) override {
        // Since no box is shown, the text is kept here; the import benchmark puts it into its
        // failure message.
        LastError = message;
        co_return;
    }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return MessageDialogResponse::Yes;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString, QString, QWidget*) override {
        co_return MessageDialogResponse::Yes;
    }
    QString LastError;
};

// Settles an ambiguous local time as the earlier one without opening a window, since nobody is
// there to answer and the benchmark would wait for ever.
class NoQuestion final : public Dialogs::SwissEph::Services::Interfaces::IShowAmbiguousTimeDialogService {
public:
    QCoro::Task<Dialogs::SwissEph::Services::AmbiguousTimeDialogResponse>
    ShowAmbiguousTimeDialogAsync(QWidget*, QString, WallClockDateTime, SwissEphemeris::LocalTimeInspection) override {
        co_return Dialogs::SwissEph::Services::AmbiguousTimeDialogResponse::Earlier;
    }
};

// Both pickers answer with Path, which holds no value until a benchmark sets it.
class FixedPicker final : public Dialogs::SwissEph::Services::Interfaces::ICsvFilePicker {
public:
    std::optional<QString> Path;
    QCoro::Task<std::optional<QString>> PickFileToOpenAsync(
        QWidget*, QString, QList<Dialogs::SwissEph::Services::Interfaces::FileTypeFilter>) override {
        // A copy: the task would take the member itself.
        co_return std::optional<QString>(Path);
    }
    QCoro::Task<std::optional<QString>> PickFileToSaveAsync(
        QWidget*, QString, QString, QString, Dialogs::SwissEph::Services::Interfaces::FileTypeFilter) override {
        co_return std::optional<QString>(Path);
    }
};

// Names run from "Person 100000" to "Person 109999", so they are unique and, being equally long,
// sort as text in number order. The day never passes 28, so it exists in every month: record 9999
// is born on 4 April 1939 at 15:39. Each call makes new objects.
std::vector<std::shared_ptr<NatalRecord>> MakeRecords() {
    std::vector<std::shared_ptr<NatalRecord>> records;
    records.reserve(RecordCount);
    for (int i = 0; i < RecordCount; ++i)
        records.push_back(std::make_shared<NatalRecord>(
            "Person " + std::to_string(100000 + i), WallClockDateTime(1900 + i % 120, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0),
            "America/New_York", "New York", 40.7, -74.0, 33.0));
    return records;
}

// A data folder with a real collection holding the records, and the services of one editor.
struct Editor {
    // The order of the members matters. The folder comes first because the data service takes its
    // path, and the zones come before the services that use them. Destruction runs in reverse, so
    // the folder is deleted last.
    QTemporaryDir folder;
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> zones = std::make_shared<FixedZone>();
    Infrastructure::AppDataService appData{"Orrivel", std::string("LumoData"), folder.path().toStdString()};
    std::shared_ptr<RefData::NatalRecordsDataService> collection =
        std::make_shared<RefData::NatalRecordsDataService>(appData, zones);
    std::shared_ptr<RefData::NatalRecordsExchangeService> exchange =
        std::make_shared<RefData::NatalRecordsExchangeService>(zones);
    std::shared_ptr<QuietDialogs> dialogs = std::make_shared<QuietDialogs>();
    std::shared_ptr<FixedPicker> picker = std::make_shared<FixedPicker>();

    // Waits until the records are saved, so every window opened later finds a filled collection.
    Editor() {
        TestSupport::Await(collection->SaveAsync(MakeRecords()));
    }
    // Each call makes a new window over the same services. The pending events are handled before
    // it returns, so the work that show() has queued belongs to opening the window and does not
    // leak into what a benchmark times next.
    std::unique_ptr<NatalRecordsEditorView> Open() {
        auto window = std::make_unique<NatalRecordsEditorView>(collection, dialogs, exchange,
                                                               std::make_shared<NoQuestion>(), nullptr, zones, picker);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
};

void OpenNatalRecordsEditor(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        auto window = editor.Open();
        benchmark::DoNotOptimize(window->ViewModel()->Items().Count());
        state.PauseTiming();
        // Closing is not part of the figure. The events it leaves behind are handled while the
        // timer is paused, so they do not fall into the next opening.
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenNatalRecordsEditor)->Unit(benchmark::kMillisecond)->Iterations(5);

void TypeCharacterIntoCell(benchmark::State& state) {
    Editor editor;
    auto window = editor.Open();
    auto* grid = window->Parts().Grid;
    grid->setFocus();
    // Row 5,000 is in the middle of the list, away from both ends. The cell must be current before
    // BeginEdit is called.
    grid->setCurrentIndex(grid->model()->index(RecordCount / 2, 0));
    grid->BeginEdit();
    QCoreApplication::processEvents();
    // The cast gives null both when no editor is open and when the editor is not a line edit.
    // Either way there is nothing to type into, so the benchmark stops with an error.
    auto* box = qobject_cast<QLineEdit*>(grid->ActiveEditor());
    if (!box) {
        state.SkipWithError("no cell editor opened");
        return;
    }
    for (auto _ : state) {
        // The cell is never committed between iterations, so this times typing alone, in a box
        // whose text keeps growing.
        QTest::keyClick(box, Qt::Key_A);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(TypeCharacterIntoCell)->Unit(benchmark::kMillisecond);

// Writing one cell to its row: conversion, the row's checks, dirty tracking and the grid's repaint.
void CommitCell(benchmark::State& state) {
    Editor editor;
    auto window = editor.Open();
    auto* model = window->Parts().Grid->model();
    // The last row is used, and its column 4 takes the latitude.
    const QModelIndex cell = model->index(RecordCount - 1, 4);
    double latitude = 10;
    for (auto _ : state) {
        model->setData(cell, QString::number(latitude), Qt::EditRole);
        // The values run 10, 10.5 and so on to 80.5, then start again at 10. Each write therefore
        // differs from the one before, so it is a real change, and it stays within the range of a
        // latitude.
        latitude = latitude > 80 ? 10 : latitude + 0.5;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(CommitCell)->Unit(benchmark::kMillisecond);

void SaveNatalRecords(benchmark::State& state) {
    Editor editor;
    auto window = editor.Open();
    auto& vm = *window->ViewModel();
    double height = 1;
    for (auto _ : state) {
        // The height rises by one each time, starting at 2, so every save has a changed record to
        // write.
        vm.Items()[0]->SetHeight(height += 1);
        const bool saved = TestSupport::Await(vm.TrySaveItemsAsync());
        if (!saved) {
            state.SkipWithError("the save did not complete");
            break;
        }
    }
}
BENCHMARK(SaveNatalRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of a save that runs on the UI thread after the write: bringing the rows in line with the
// merged list, here with one record deleted and one added elsewhere.
void ReconcileAfterSave(benchmark::State& state) {
    Editor editor;
    auto window = editor.Open();
    auto& vm = *window->ViewModel();
    for (auto _ : state) {
        state.PauseTiming();
        // The pairs are read anew in each iteration because ReconcileRows has changed the rows
        // since the last one.
        auto pairs = vm.NamedRowsToDomain();
        std::vector<std::shared_ptr<NatalRecord>> merged;
        merged.reserve(pairs.size());
        // Starting at 1 leaves out the first record, which plays the deleted one.
        for (std::size_t i = 1; i < pairs.size(); ++i) merged.push_back(pairs[i].second);
        // The copy is a separate object with the same values and plays the added record. One out
        // and one in keeps the list at its length, so each iteration reconciles the same number of
        // rows.
        merged.push_back(std::make_shared<NatalRecord>(*pairs[0].second));
        state.ResumeTiming();
        vm.ReconcileRows(pairs, merged);
    }
}
BENCHMARK(ReconcileAfterSave)->Unit(benchmark::kMillisecond)->Iterations(5);

void ImportNatalRecordsCsv(benchmark::State& state) {
    Editor editor;
    const QString path = editor.folder.filePath("records.csv");
    // The file is written once, before the timing, by the same service that the editor is given
    // for its exchange.
    TestSupport::Await(editor.exchange->WriteCsvAsync(path.toStdString(), MakeRecords()));
    editor.picker->Path = path;
    for (auto _ : state) {
        state.PauseTiming();
        // Every import starts from a new window with just the stored records. Importing twice into
        // one window would let the list grow and break the count below.
        auto window = editor.Open();
        state.ResumeTiming();
        TestSupport::Await(window->ViewModel()->ImportItemsCmd().ExecuteAsync());
        QCoreApplication::processEvents();
        // The file repeats the names already in the editor, yet all its rows are expected as
        // additions: 10,000 + 10,000 = 20,000. Failure shows no box here, so the row count is what
        // reveals it.
        if (window->ViewModel()->Items().Count() != 2 * RecordCount) {
            const std::string reason = "the import failed: " + editor.dialogs->LastError.toStdString();
            state.SkipWithError(reason.c_str());
            break;
        }
        // As in the opening benchmark, closing the window and handling its last events stay
        // outside the time.
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportNatalRecordsCsv)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before that. A platform already chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor is made of widgets, so it needs a QApplication; a QCoreApplication would not do.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
