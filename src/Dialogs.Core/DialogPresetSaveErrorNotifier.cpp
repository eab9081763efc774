#include "Dialogs.Core/DialogPresetSaveErrorNotifier.h"

#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace Lumo::Dialogs::Core {

DialogPresetSaveErrorNotifier::DialogPresetSaveErrorNotifier(
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> reporter, OwnerProvider owner)
    : m_reporter(std::move(reporter)), m_owner(std::move(owner)) {
    if (!m_reporter) throw ArgumentNullException("A failure reporter is required.", "reporter");
}

QCoro::Task<void> DialogPresetSaveErrorNotifier::NotifyOnUiThreadAsync(QString message) {
    m_reporter->Log(OperationPhrase, message, nullptr);
    // The owner is looked up now, so the box is shown over whatever window is active at this moment;
    // with no window at all the box opens on its own.
    co_await m_reporter->ShowErrorAsync(message, m_owner ? m_owner() : nullptr);
}

QCoro::Task<void> DialogPresetSaveErrorNotifier::NotifySaveFailureAsync(std::string message) {
    const QString text = QString::fromStdString(message);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) throw InvalidOperationException("The preset save failure cannot be shown without an application.");
    if (QThread::currentThread() == app->thread()) {
        co_await NotifyOnUiThreadAsync(text);
        co_return;
    }

    // Another thread: run the work on the UI thread and wait for it there to finish. The waiting
    // caller continues in its own context once the box is closed.
    TaskCompletionSource<void> finished;
    QMetaObject::invokeMethod(
        app,
        [this, text, finished]() mutable {
            // Started here and left to run on its own; it reports its end through `finished`.
            [](DialogPresetSaveErrorNotifier* self, QString message,
               TaskCompletionSource<void> done) -> QCoro::Task<void> {
                try {
                    co_await self->NotifyOnUiThreadAsync(message);
                    done.TrySetResult();
                } catch (...) {
                    done.TrySetException(std::current_exception());
                }
            }(this, text, finished);
        },
        Qt::QueuedConnection);
    co_await finished.Task();
}

} // namespace Lumo::Dialogs::Core
