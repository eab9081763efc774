#pragma once
#include "Common/Logging.h"
#include "MessageDialogs/IOperationFailureReporter.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <memory>

namespace Lumo::MessageDialogs {

class OperationFailureReporter final : public IOperationFailureReporter {
public:
    static inline const QString ErrorTitle = QStringLiteral("Error");

    // No logger means one that discards every entry. The message-box service is required.
    OperationFailureReporter(std::shared_ptr<IShowMessageDialogService> dialogs,
                             std::shared_ptr<Logging::ILogger> logger);
    static std::shared_ptr<OperationFailureReporter> CreateFrom(std::shared_ptr<IShowMessageDialogService> dialogs,
                                                                std::shared_ptr<Logging::ILogger> logger = nullptr);

    QCoro::Task<void> ReportAsync(std::exception_ptr exception, QString operation, QWidget* owner) override;
    QCoro::Task<void> ReportAsync(QString operation, QString reason, QWidget* owner) override;
    void Log(QString operation, QString message, std::exception_ptr exception) override;
    QCoro::Task<void> ShowErrorAsync(QString message, QWidget* owner) override;

    // The phrase with its first character upper-cased (the rest unchanged); empty stays empty.
    static QString AsSentence(const QString& operation);
    // "The following error occurred while <phrase>:" CR LF <detail>.
    static QString Compose(const QString& operation, const QString& detail);
    // The message of an exception as the user reads it.
    static QString MessageOf(const std::exception_ptr& exception);

private:
    std::shared_ptr<IShowMessageDialogService> m_dialogs;
    std::shared_ptr<Logging::ILogger> m_logger;
};

} // namespace Lumo::MessageDialogs
