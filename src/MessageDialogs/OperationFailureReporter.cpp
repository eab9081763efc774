/*
 * Turns a failed operation into a log entry, an error box, or both. The ReportAsync overloads log
 * first and then wait for the box, while Log and ShowErrorAsync each do one half. One operation
 * phrase serves both outputs: AsSentence capitalises it to open the log entry, and Compose puts it
 * unchanged in the middle of the box's sentence.
 */
#include "MessageDialogs/OperationFailureReporter.h"

#include "Common/Exceptions.h"

#include <exception>

namespace Lumo::MessageDialogs {

// A missing logger is replaced by the null logger, so the other methods use m_logger without a
// check.
OperationFailureReporter::OperationFailureReporter(std::shared_ptr<IShowMessageDialogService> dialogs,
                                                   std::shared_ptr<Logging::ILogger> logger)
    : m_dialogs(std::move(dialogs)), m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
    // Tests the member because the parameter has already been moved from.
    if (!m_dialogs) throw ArgumentNullException("A message dialog service is required.", "dialogs");
}

std::shared_ptr<OperationFailureReporter>
OperationFailureReporter::CreateFrom(std::shared_ptr<IShowMessageDialogService> dialogs,
                                     std::shared_ptr<Logging::ILogger> logger) {
    return std::make_shared<OperationFailureReporter>(std::move(dialogs), std::move(logger));
}

QString OperationFailureReporter::AsSentence(const QString& operation) {
    if (operation.isEmpty()) return operation;
    // Unicode's simple, locale-independent mapping of the first code point to one code point (so "ß"
    // stays one letter and "é" becomes "É"); the rest of the phrase is kept as it is.
    const bool pair = operation.size() > 1 && operation.at(0).isHighSurrogate() && operation.at(1).isLowSurrogate();
    // A character above U+FFFF takes two UTF-16 units, which must be joined before the case
    // mapping; the rest then starts at index 2 instead of 1.
    const char32_t first = pair ? QChar::surrogateToUcs4(operation.at(0), operation.at(1)) : operation.at(0).unicode();
    const char32_t upper = QChar::toUpper(first);
    return QString::fromUcs4(&upper, 1) + operation.mid(pair ? 2 : 1);
}

QString OperationFailureReporter::Compose(const QString& operation, const QString& detail) {
    return QStringLiteral("The following error occurred while ") + operation + QStringLiteral(":\r\n") + detail;
}

// Rethrowing is how the stored exception's type is reached. The null check comes first because
// rethrowing a null pointer is undefined.
QString OperationFailureReporter::MessageOf(const std::exception_ptr& exception) {
    if (!exception) return {};
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

QCoro::Task<void> OperationFailureReporter::ReportAsync(std::exception_ptr exception, QString operation,
                                                        QWidget* owner) {
    // Logged before the box opens, so the entry exists however long the box stays open.
    m_logger->LogError(exception, "{Operation} failed", AsSentence(operation));
    auto box = m_dialogs->ShowErrorDialogAsync(ErrorTitle, Compose(operation, MessageOf(exception)), owner);
    co_await box;
}

QCoro::Task<void> OperationFailureReporter::ReportAsync(QString operation, QString reason, QWidget* owner) {
    m_logger->LogWarning("{Operation} failed: {Reason}", AsSentence(operation), reason);
    auto box = m_dialogs->ShowErrorDialogAsync(ErrorTitle, Compose(operation, reason), owner);
    co_await box;
}

// The exception decides the level: with one the entry is an error and the message is left out,
// without one it is a warning that carries the message.
void OperationFailureReporter::Log(QString operation, QString message, std::exception_ptr exception) {
    if (exception) {
        m_logger->LogError(exception, "{Operation} failed", AsSentence(operation));
    } else {
        m_logger->LogWarning("{Operation} failed: {Message}", AsSentence(operation), message);
    }
}

// Shows the text as given, without Compose's lead-in and without a log entry.
QCoro::Task<void> OperationFailureReporter::ShowErrorAsync(QString message, QWidget* owner) {
    auto box = m_dialogs->ShowErrorDialogAsync(ErrorTitle, message, owner);
    co_await box;
}

} // namespace Lumo::MessageDialogs
