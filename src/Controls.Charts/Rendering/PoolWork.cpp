#include "Controls.Charts/Rendering/PoolWork.h"

#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace Lumo::Controls::Charts::Rendering {

namespace {

// The hand-over between the calling thread and the pool threads goes through a standard mutex, made
// once for the program, which every pool thread takes before it reads anything of a run and again
// when it is done: what the calling thread set up is seen by the pieces, and what they drew is seen
// by the caller once all are done. Only the UI thread starts runs, one at a time.
std::mutex& HandOver() {
    static std::mutex handOver;
    return handOver;
}

std::condition_variable& Finished() {
    static std::condition_variable finished;
    return finished;
}

// What the calling thread and the pool threads share of one run.
struct SharedRun {
    explicit SharedRun(const std::vector<std::function<void()>>& pieces) : Pieces(pieces), Errors(pieces.size()) {}

    void Run(std::size_t i) {
        try {
            Pieces[i]();
        } catch (...) {
            Errors[i] = std::current_exception();
        }
    }

    int Running = 0;
    const std::vector<std::function<void()>>& Pieces;
    std::vector<std::exception_ptr> Errors;
};

} // namespace

void PoolWork::RunAll(const std::vector<std::function<void()>>& pieces) {
    SharedRun shared(pieces);
    std::vector<std::size_t> here;
    QThreadPool* pool = QThreadPool::globalInstance();
    {
        std::lock_guard lock(HandOver());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Never queued behind other work of the pool: a piece without a free thread runs here.
            // The task holds no more than where to find the run and which piece is its own.
            const bool started = pool && pool->tryStart([run = &shared, i] {
                { std::lock_guard start(HandOver()); }
                run->Run(i);
                std::lock_guard done(HandOver());
                if (--run->Running == 0) Finished().notify_one();
            });
            if (started)
                ++shared.Running;
            else
                here.push_back(i);
        }
    }
    for (const std::size_t i : here) shared.Run(i);
    {
        std::unique_lock lock(HandOver());
        Finished().wait(lock, [&] { return shared.Running == 0; });
    }
    for (const auto& error : shared.Errors)
        if (error) std::rethrow_exception(error);
}

} // namespace Lumo::Controls::Charts::Rendering
