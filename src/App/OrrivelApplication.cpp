#include "App/OrrivelApplication.h"

#include "App/App.h"
#include "App/Views/MainWindow.h"
#include "Common/HeapRelease.h"
#include "Infrastructure/LastResortExceptionHandlers.h"

#include <QFont>

#include <memory>

namespace Orrivel {

OrrivelApplication::OrrivelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrrivelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Lumo::Infrastructure::LastResortExceptionHandlers::OnUnhandledException(std::current_exception(), false);
        return false;
    }
}

int RunProgram(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    OrrivelApplication application(argc, argv);
    App::Initialize();
    AppOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    App app(std::move(options));
    if (!app.OnFrameworkInitializationCompleted()) {
        // A second instance: forwarding runs in the event loop and ends it.
        return QApplication::exec();
    }
    app.MainWindow()->show();
    return QApplication::exec();
}

} // namespace Orrivel
