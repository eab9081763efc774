#pragma once
// What the benchmarks on real chart windows share: the real shell (main window, services, ephemeris
// pool) on the offscreen platform with stand-ins for the lock, the update check and the message
// boxes; a watch on the wheel's layers that says which scene each last painted; opening a chart
// window until its wheel shows the bodies, timed and with the longest stretch the UI thread spent
// away from its event loop meanwhile; and closing windows again.
#include "App/App.h"
#include "App/Services/ChartWindowOpener.h"
#include "App/Views/MainWindow.h"
#include "AppServices.SwissEph/ChartType.h"
#include "Common/HeapRelease.h"
#include "Controls.Charts.Windows/ChartWindow.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Infrastructure/StartupDataGate.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include "BenchEventLoop.h"
#include "ProcessCpu.h"
#include "TracingApplication.h"
#include "UiThreadProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace BenchShell {

using namespace BenchEventLoop;
namespace CC = Lumo::Controls::Charts;
using Lumo::AppServices::SwissEph::ChartType;

// No box may stop the run: every question is answered No, and what was asked is counted.
class AnswerNo final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    int Shown = 0;
    QCoro::Task<void> ShowErrorDialogAsync(QString, QString, QWidget*) override {
        ++Shown;
        co_return;
    }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override {
        ++Shown;
        co_return;
    }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        ++Shown;
        co_return Lumo::MessageDialogs::MessageDialogResponse::No;
    }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoCancelDialogAsync(QString, QString,
                                                                                        QWidget*) override {
        ++Shown;
        co_return Lumo::MessageDialogs::MessageDialogResponse::No;
    }
};

// Notes the scene a layer had when it was last asked to paint: once that paint event has been
// handled, the layer's pixels show that scene.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(CC::Rendering::ChartRenderLayer* layer) : QObject(layer), m_layer(layer) {
        layer->installEventFilter(this);
    }
    CC::Layout::ScenePtr Painted;
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Painted = m_layer->Scene();
            ++Paints;
        }
        return false;
    }

private:
    CC::Rendering::ChartRenderLayer* m_layer;
};

struct Shell {
    QTemporaryDir Data;
    std::shared_ptr<AnswerNo> Boxes = std::make_shared<AnswerNo>();
    std::unique_ptr<Orrivel::App> App;

    // The shell up, its data loaded and the ephemeris pool warm, as when a user opens a chart.
    bool Start() {
        Orrivel::AppOptions options;
        options.CreateLock = [] { return std::make_unique<HeldLock>(); };
        options.DataBaseFolder = Data.path().toStdString();
        options.PipeName = QStringLiteral("orrivel-bench-windows-%1").arg(QCoreApplication::applicationPid());
        options.StartChartRequestServer = false;
        options.UpdateCheck = std::make_shared<CurrentVersion>();
        options.MessageDialogs = Boxes;
        App = std::make_unique<Orrivel::App>(std::move(options));
        if (!App->OnFrameworkInitializationCompleted()) return false;
        App->MainWindow()->show();
        return SpinUntil(
            [&] {
                return App->StartupDataGate().IsOpened() &&
                       Lumo::SwissEphemeris::SwissEphemerisThreadPool::IsInitialized();
            },
            20000);
    }
};

// The shell lives from the first benchmark to the end of main(), and goes before the application
// object does.
inline std::unique_ptr<Shell>& ShellSlot() {
    static std::unique_ptr<Shell> shell;
    return shell;
}

inline Shell& TheShell() {
    if (!ShellSlot()) ShellSlot() = std::make_unique<Shell>();
    return *ShellSlot();
}

// A chart window the shell opened, with a watch on the layers whose paint shows a new chart.
struct OpenWindow {
    QPointer<CC::ChartWindow> Window;
    PaintWatch* Wheel = nullptr;
    PaintWatch* Bodies = nullptr;

    bool ShowsBodies() const {
        return Bodies && Bodies->Painted && Bodies->Painted->Bodies() && Bodies->Painted->Bodies()->Dots &&
               !Bodies->Painted->Bodies()->Dots->empty();
    }
    CC::ChartControl* Control() const { return Window ? Window->findChild<CC::ChartControl*>() : nullptr; }
};

inline std::set<QWidget*> ChartWindowsNow() {
    std::set<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CC::ChartWindow*>(widget) && widget->isVisible()) found.insert(widget);
    return found;
}

// What opening one window took.
struct Opening {
    // From the command to the wheel showing the chart's bodies; negative when it never did.
    double Ms = -1.0;
    // The longest stretch the UI thread spent away from its event loop meanwhile.
    double LongestSliceMs = 0.0;
    // Processor time of the whole process meanwhile (every thread).
    double ProcessCpuMs = 0.0;
};

// Runs `open` (which makes a new chart window show) and waits until that window's wheel shows the
// chart's bodies.
inline Opening OpenChartWindowWith(const std::function<void()>& open, OpenWindow& opened) {
    const std::set<QWidget*> before = ChartWindowsNow();
    Opening result;
    BenchLoop::LongestSlice probe;
    const double cpu = BenchCpu::ProcessMs();
    QElapsedTimer timer;
    timer.start();
    open();
    BenchLoop::TraceStep("the command that opens the window returned", timer);
    const bool shown = SpinUntil([&] {
        if (!opened.Window) {
            for (QWidget* widget : ChartWindowsNow())
                if (!before.count(widget)) opened.Window = qobject_cast<CC::ChartWindow*>(widget);
            if (!opened.Window) return false;
        }
        if (!opened.Bodies) {
            auto* wheel = opened.Window->findChild<CC::Rendering::WheelLayer*>();
            auto* bodies = opened.Window->findChild<CC::Rendering::BodyLayer*>();
            if (!wheel || !bodies) return false;
            opened.Wheel = new PaintWatch(wheel);
            opened.Bodies = new PaintWatch(bodies);
        }
        return opened.ShowsBodies();
    });
    if (!shown) return result;
    BenchLoop::TraceStep("the wheel shows the bodies", timer);
    result.Ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    result.LongestSliceMs = probe.Milliseconds();
    result.ProcessCpuMs = BenchCpu::ProcessMs() - cpu;
    return result;
}

// Opens a new chart window of the kind from the main window's command.
inline Opening OpenChartWindow(ChartType kind, OpenWindow& opened) {
    Shell& shell = TheShell();
    return OpenChartWindowWith([&] { shell.App->ChartWindows()->ShowNewChart(kind, shell.App->MainWindow()); },
                               opened);
}

// Closes the windows and waits until they are gone and the freed heap (and caches) handed back;
// `releaseMs` (when given) receives how long that hand-back took.
inline bool CloseChartWindows(std::vector<OpenWindow>& windows, double* releaseMs = nullptr) {
    for (auto& opened : windows)
        if (opened.Window) opened.Window->close();
    const bool closed = SpinUntil([&] {
        return std::all_of(windows.begin(), windows.end(), [](const OpenWindow& w) { return w.Window.isNull(); });
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Closing windows hands the freed heap back once they are gone; that is part of closing them.
    QElapsedTimer release;
    release.start();
    SpinUntil([] { return !Lumo::HeapRelease::Process().IsPending(); });
    if (releaseMs) *releaseMs = static_cast<double>(release.nsecsElapsed()) / 1e6;
    windows.clear();
    return closed;
}

} // namespace BenchShell
