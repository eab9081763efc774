// What a frame change costs the grouped body list on the UI thread: the facet repopulates its rows
// (33 bodies, then 25, then 33 again, as a transit chart's lists do when the frame changes), and the
// shown list follows with the rebuild the change posts. Measured with the application's style sheet,
// since polishing the row widgets is most of the work.
#include "Common/HeapRelease.h"
#include "App/Resources/AppTheme.h"
#include "Common/UiThread.h"
#include "Controls.SwissEph/CollectionManagers/SelectableBodiesManager.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Lumo;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::BodyType;

namespace {

// 33 bodies over five groups, as a chart with the usual extras offers them.
std::vector<Body> Offered(int count) {
    static const BodyType types[] = {BodyType::Planet, BodyType::Asteroid, BodyType::Centaur, BodyType::Uranian,
                                     BodyType::DiurnalAngle};
    std::vector<Body> bodies;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Body " + std::to_string(i);
        bodies.push_back(Body{i, name, name.substr(0, 3), types[i * 5 / 33], false});
    }
    return bodies;
}

void Drain() {
    while (UiThread::PendingCount() > 0) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

void BM_RepopulateBodyList33To25To33(benchmark::State& state) {
    Orrivel::AppTheme look(PresentationServices::ThemeVariant::Light);
    Controls::SwissEph::GroupedSelectableBodiesListBox::Rows rows;
    Controls::SwissEph::CollectionManagers::SelectableBodiesManager manager;
    const auto all = Offered(33);
    const std::vector<Body> fewer(all.begin(), all.begin() + 25);
    manager.PopulateSelectableBodies(rows, all);
    Controls::SwissEph::GroupedSelectableBodiesListBox list;
    list.resize(220, 600);
    list.SetItemsSource(&rows);
    list.show();
    Drain();
    for (auto _ : state) {
        manager.PopulateSelectableBodies(rows, fewer);
        Drain();
        manager.PopulateSelectableBodies(rows, all);
        Drain();
    }
    state.counters["rebuilds"] = list.RebuildCount();
}
BENCHMARK(BM_RepopulateBodyList33To25To33)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
