// A stand-in for the application's start-up, for tests that run two real processes: it takes the
// single-instance lock; a second start forwards its `--chart-request <file>` and exits with the
// forwarding's exit code; the primary instance reads its own request, runs the chart request server
// and prints one line per chart it is asked to open ("OPEN mundane Berlin"). Log entries go to
// standard error as "LOG <level> <message>".
//
// Environment: ORRIVEL_PROBE_ATTEMPTS, ORRIVEL_PROBE_ATTEMPT_MS, ORRIVEL_PROBE_PAUSE_MS shorten the
// forwarding. With the single argument "--read-startup-request" after the others it only prints what
// ReadStartupRequest answers ("TEXT <characters>" or "NONE") and exits.
#include "ChartIpc/ChartRequestServer.h"
#include "ChartIpc/OrrivelSingleInstance.h"
#include "Common/Logging.h"
#include "Infrastructure/StartupDataGate.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace Orrivel::Services;

namespace {

class PrintingWindows final : public IChartRequestWindowService {
public:
    void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params, const Lumo::ChartIpc::BodyList&,
                          const Lumo::ChartIpc::BodyList&, const Lumo::ChartIpc::AngleList&,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay>) override {
        Print("transit", params.Location() ? params.Location()->Name() : "");
    }
    void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params, const Lumo::ChartIpc::BodyList&,
                          const Lumo::ChartIpc::AngleList&,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay>) override {
        Print("mundane", params.Location() ? params.Location()->Name() : "");
    }
    void ActivateNewest() override {}

private:
    static void Print(const char* kind, const std::string& place) {
        std::printf("OPEN %s %s\n", kind, place.c_str());
        std::fflush(stdout);
    }
};

class StderrLogger final : public Lumo::Logging::ILogger {
public:
    bool IsEnabled(Lumo::Logging::LogLevel) const override { return true; }
    void Write(Lumo::Logging::LogLevel level, std::string_view, std::string_view message, std::exception_ptr) override {
        std::fprintf(stderr, "LOG %s %.*s\n", std::string(Lumo::Logging::LevelCode(level)).c_str(),
                     static_cast<int>(message.size()), message.data());
        std::fflush(stderr);
    }
};

int EnvMilliseconds(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DesktopLifetime lifetime = DesktopLifetime::FromApplication();

    if (lifetime.Arguments.endsWith(QStringLiteral("--read-startup-request"))) {
        auto text = OrrivelSingleInstance::ReadStartupRequest(lifetime.Arguments);
        if (text) std::printf("TEXT %lld\n", static_cast<long long>(text->size()));
        else std::printf("NONE\n");
        return 0;
    }

    // The start-up's order: the lock first, before anything listens.
    OrrivelSingleInstance::SetLock(OrrivelSingleInstance::CreatePlatformLock());
    if (!OrrivelSingleInstance::Lock()->TryAcquire()) {
        ForwardingSettings settings;
        settings.Attempts = EnvMilliseconds("ORRIVEL_PROBE_ATTEMPTS", settings.Attempts);
        settings.AttemptBudget = std::chrono::milliseconds(EnvMilliseconds("ORRIVEL_PROBE_ATTEMPT_MS", 500));
        settings.Pause = std::chrono::milliseconds(EnvMilliseconds("ORRIVEL_PROBE_PAUSE_MS", 250));
        OrrivelSingleInstance::ForwardAndShutdown(lifetime, settings);
        return app.exec();
    }

    auto gate = std::make_shared<Lumo::Infrastructure::StartupDataGate>();
    ChartRequestServer server(gate, std::make_shared<PrintingWindows>(), std::make_shared<StderrLogger>(), [] {
        std::printf("NEWER\n");
        std::fflush(stdout);
    });
    if (auto text = OrrivelSingleInstance::ReadStartupRequest(lifetime.Arguments)) server.EnqueueStartupRequest(*text);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { server.Dispose(); });
    // As when the main window has loaded: the server starts, then the start-up data gate opens.
    QTimer::singleShot(0, [&] {
        server.Start();
        gate->Open();
        std::printf("PRIMARY\n");
        std::fflush(stdout);
    });
    return app.exec();
}
