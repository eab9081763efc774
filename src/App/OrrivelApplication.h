#pragma once
// The QApplication of Orrivel: an exception that reaches the event loop's boundary is logged by the
// last-resort handlers instead of ending the program.
#include <QApplication>

namespace Orrivel {

class OrrivelApplication final : public QApplication {
public:
    OrrivelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The whole program: builds the application, runs the start-up and the event loop; the exit code.
int RunProgram(int argc, char** argv);

} // namespace Orrivel
