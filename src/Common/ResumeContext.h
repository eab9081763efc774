#pragma once
// Where an awaiting coroutine continues once the operation it waits for completes.
//
// A coroutine suspended on a thread that runs a Qt event loop (the UI thread above all) continues
// on that thread, posted through its event queue; one suspended anywhere else (a worker, a plain
// std::thread) continues on Qt's global thread pool. A completion therefore never runs its
// waiter's continuation inline on the completing thread, so an ephemeris worker never executes
// a caller's code.
#include <memory>
#include <functional>

namespace Lumo {

namespace Detail {
struct ThreadReceiver;
}

class ResumeContext {
public:
    // The context of the calling thread.
    static ResumeContext Capture();
    // A context that always continues on the global thread pool.
    static ResumeContext ThreadPool() { return ResumeContext(nullptr); }

    // Runs `work` in this context, asynchronously. When the waiting thread has ended meanwhile,
    // nothing can be resumed there any more and `work` is dropped.
    void Post(std::function<void()> work) const;

    bool IsThreadPool() const { return !m_receiver; }

private:
    explicit ResumeContext(std::shared_ptr<Detail::ThreadReceiver> receiver) : m_receiver(std::move(receiver)) {}
    // Shared with the waiting thread, which marks it ended when it exits; a completing thread only
    // ever posts to it under its lock, so it never touches a receiver being destroyed.
    std::shared_ptr<Detail::ThreadReceiver> m_receiver;
};

} // namespace Lumo
