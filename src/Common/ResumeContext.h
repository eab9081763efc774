#pragma once
// Where an awaiting coroutine continues once the operation it waits for completes.
//
// A coroutine suspended on a thread that runs a Qt event loop (the UI thread above all) continues
// on that thread, posted through its event queue; one suspended anywhere else (a worker, a plain
// std::thread) continues on Qt's global thread pool. A completion therefore never runs its
// waiter's continuation inline on the completing thread, so an ephemeris worker never executes
// a caller's code.
#include <QPointer>
#include <QObject>

#include <functional>

namespace Lumo {

class ResumeContext {
public:
    // The context of the calling thread.
    static ResumeContext Capture();
    // A context that always continues on the global thread pool.
    static ResumeContext ThreadPool() { return ResumeContext(nullptr); }

    // Runs `work` in this context, asynchronously.
    void Post(std::function<void()> work) const;

    bool IsThreadPool() const { return !m_receiver; }

private:
    explicit ResumeContext(QObject* receiver) : m_receiver(receiver) {}
    QPointer<QObject> m_receiver;
    bool m_hadReceiver = false;
};

} // namespace Lumo
