#pragma once
// Tells the user that an operation they started failed: writes a log entry and shows an error box,
// both worded from a lower-case gerund phrase such as "saving the chart".
#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>

class QWidget;

namespace Lumo::MessageDialogs {

class IOperationFailureReporter {
public:
    virtual ~IOperationFailureReporter() = default;

    // Logs "{Operation} failed" at Error with the exception, then shows the error box with the
    // exception's message. UI thread only; completes when the box's show operation completes.
    virtual QCoro::Task<void> ReportAsync(std::exception_ptr exception, QString operation, QWidget* owner) = 0;
    // Logs "{Operation} failed: {Reason}" at Warning, then shows the error box with the reason.
    virtual QCoro::Task<void> ReportAsync(QString operation, QString reason, QWidget* owner) = 0;
    // Writes the log entry only: with an exception "{Operation} failed" at Error (the message is
    // dropped), without one "{Operation} failed: {Message}" at Warning. Any thread.
    virtual void Log(QString operation, QString message, std::exception_ptr exception) = 0;
    // Shows the error box titled "Error" with the message unchanged; logs nothing.
    virtual QCoro::Task<void> ShowErrorAsync(QString message, QWidget* owner) = 0;
};

} // namespace Lumo::MessageDialogs
