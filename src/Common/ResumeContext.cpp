#include "Common/ResumeContext.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace Lumo {

namespace {
// One receiver per thread that runs an event loop; it lives (and dies) with its thread.
QObject* ReceiverOfCurrentThread() {
    thread_local QObject receiver;
    return &receiver;
}

bool CurrentThreadRunsEventLoop() {
    auto* app = QCoreApplication::instance();
    QThread* current = QThread::currentThread();
    // The application's thread always ends up in its event loop, even when a coroutine suspends
    // before exec() has been entered.
    if (app && app->thread() == current) return true;
    return current->eventDispatcher() != nullptr && current->loopLevel() > 0;
}
} // namespace

ResumeContext ResumeContext::Capture() {
    if (CurrentThreadRunsEventLoop()) {
        ResumeContext ctx(ReceiverOfCurrentThread());
        ctx.m_hadReceiver = true;
        return ctx;
    }
    return ResumeContext(nullptr);
}

void ResumeContext::Post(std::function<void()> work) const {
    if (m_receiver) {
        QMetaObject::invokeMethod(m_receiver.data(), std::move(work), Qt::QueuedConnection);
        return;
    }
    if (m_hadReceiver) {
        // The waiting thread is gone: nothing can be resumed there any more.
        return;
    }
    QThreadPool::globalInstance()->start(std::move(work));
}

} // namespace Lumo
