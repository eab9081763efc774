/*
 * Takes the program from the command line to its exit code. RunProgram creates the Qt application,
 * then the App object, lets App run its start-up order and enters the event loop. Once the loop
 * runs, events are delivered through notify, which stops exceptions thrown by their handlers.
 */
#include "App/OrrivelApplication.h"

#include "App/App.h"
#include "App/Views/MainWindow.h"
#include "Common/Exceptions.h"
#include "Common/HeapRelease.h"
#include "Infrastructure/LastResortExceptionHandlers.h"

#include <QFont>
#include <QMessageBox>
#include <QtDebug>

#include <memory>

namespace Orrivel {

OrrivelApplication::OrrivelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrrivelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Lumo::Infrastructure::LastResortExceptionHandlers::OnUnhandledException(std::current_exception(), false);
        // False reports the event as not handled; the loop then goes on with the next one.
        return false;
    }
}

int RunProgram(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    // Declared before the App, so it is destroyed after it: the App's widgets need a living
    // QApplication.
    OrrivelApplication application(argc, argv);
    App::Initialize();
    AppOptions options;
    // Drops the program path: a start with one file argument leaves a list of one entry.
    options.Arguments = QApplication::arguments().mid(1);
    App app(std::move(options));
    bool started = false;
    try {
        started = app.OnFrameworkInitializationCompleted();
    } catch (...) {
        // Nothing can run without what failed here (the data folders, say): the user is told why
        // instead of the program vanishing.
        const std::exception_ptr error = std::current_exception();
        Lumo::Infrastructure::LastResortExceptionHandlers::OnUnhandledException(error, true);
        qCritical().noquote() << "Orrivel could not start:" << QString::fromStdString(Lumo::DescribeException(error));
        QMessageBox::critical(nullptr, QStringLiteral("Startup Error"),
                              QStringLiteral("Orrivel could not start:\n%1")
                                  .arg(QString::fromStdString(Lumo::ExceptionMessage(error))));
        // The event loop has not been entered at this point, so returning ends the process with
        // code 1.
        return 1;
    }
    if (!started) {
        // A second instance: forwarding runs in the event loop and ends it.
        return QApplication::exec();
    }
    app.MainWindow()->show();
    return QApplication::exec();
}

} // namespace Orrivel
