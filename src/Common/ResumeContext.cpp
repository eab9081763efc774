#include "Common/ResumeContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// Qt hands a posted event to the receiving thread under its own futex-based lock, which
// ThreadSanitizer cannot see in the uninstrumented library. The hand-over of a resume event is
// declared to it here, so that it still checks everything else the two threads touch.
#define LUMO_HANDOVER_RELEASE(address) __tsan_release(address)
#define LUMO_HANDOVER_ACQUIRE(address) __tsan_acquire(address)
#else
#define LUMO_HANDOVER_RELEASE(address) static_cast<void>(address)
#define LUMO_HANDOVER_ACQUIRE(address) static_cast<void>(address)
#endif

namespace Lumo {

namespace {
// The work of one resumption, made on the completing thread and run (or, when its receiver goes
// first, destroyed) on the waiting one.
class ResumeEvent final : public QEvent {
public:
    explicit ResumeEvent(std::function<void()> work) : QEvent(EventType()), m_work(std::move(work)) {}
    ~ResumeEvent() override { LUMO_HANDOVER_ACQUIRE(this); }
    ResumeEvent(const ResumeEvent&) = delete;
    ResumeEvent& operator=(const ResumeEvent&) = delete;

    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void Run() {
        LUMO_HANDOVER_ACQUIRE(this);
        if (m_work) m_work();
    }

private:
    std::function<void()> m_work;
};

// Runs the resume events posted to it on its own thread.
class ResumeReceiver final : public QObject {
public:
    bool event(QEvent* e) override {
        // Before anything of the event is read (an address never released is a no-op here).
        LUMO_HANDOVER_ACQUIRE(e);
        if (e->type() != ResumeEvent::EventType()) return QObject::event(e);
        static_cast<ResumeEvent*>(e)->Run();
        return true;
    }
};
} // namespace

namespace Detail {
// The receiver of one thread that runs an event loop. Posting and the thread's exit take the
// lock, so a completing thread either posts before the receiver goes (the event is then discarded
// with it) or sees that it has gone; it never reads the receiver while its thread destroys it.
struct ThreadReceiver {
    std::mutex Mutex;
    QObject* Object = nullptr; // lives on, and is destroyed by, its own thread
};
} // namespace Detail

namespace {
// Destroys the thread's receiver, on that thread; a later poster finds it gone.
void ReleaseReceiver(Detail::ThreadReceiver& receiver) {
    QObject* object = nullptr;
    {
        std::lock_guard lock(receiver.Mutex);
        object = receiver.Object;
        receiver.Object = nullptr;
    }
    delete object;
}

// One receiver per thread that runs an event loop; it lives (and dies) with its thread.
class ThreadReceiverOwner {
public:
    ThreadReceiverOwner() : m_receiver(std::make_shared<Detail::ThreadReceiver>()) {
        m_receiver->Object = new ResumeReceiver;
        // A QThread deletes its event dispatcher when it finishes, before its thread_local objects
        // go. Posting wakes that dispatcher, so the receiver goes first, as the thread finishes:
        // a poster then either wakes a dispatcher that still exists or finds the receiver gone.
        // (The application's thread never finishes this way; its receiver goes at exit.)
        QThread* thread = QThread::currentThread();
        const auto* app = QCoreApplication::instance();
        if (!app || thread != app->thread()) {
            QObject::connect(thread, &QThread::finished, thread,
                             [receiver = m_receiver] { ReleaseReceiver(*receiver); }, Qt::DirectConnection);
        }
    }
    ~ThreadReceiverOwner() { ReleaseReceiver(*m_receiver); }
    ThreadReceiverOwner(const ThreadReceiverOwner&) = delete;
    ThreadReceiverOwner& operator=(const ThreadReceiverOwner&) = delete;
    const std::shared_ptr<Detail::ThreadReceiver>& Receiver() const { return m_receiver; }

private:
    std::shared_ptr<Detail::ThreadReceiver> m_receiver;
};

const std::shared_ptr<Detail::ThreadReceiver>& ReceiverOfCurrentThread() {
    thread_local ThreadReceiverOwner owner;
    return owner.Receiver();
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
    if (CurrentThreadRunsEventLoop()) return ResumeContext(ReceiverOfCurrentThread());
    return ResumeContext(nullptr);
}

void ResumeContext::Post(std::function<void()> work) const {
    if (m_receiver) {
        std::lock_guard lock(m_receiver->Mutex);
        // A receiver that has gone means the waiting thread has ended: nothing can be resumed there.
        if (!m_receiver->Object) return;
        auto* event = new ResumeEvent(std::move(work));
        LUMO_HANDOVER_RELEASE(event);
        QCoreApplication::postEvent(m_receiver->Object, event);
        return;
    }
    QThreadPool::globalInstance()->start(std::move(work));
}

} // namespace Lumo
