#include "Controls.Charts/Rendering/PoolWork.h"

#include <QSemaphore>
#include <QThreadPool>

#include <exception>

namespace Lumo::Controls::Charts::Rendering {

void PoolWork::RunAll(const std::vector<std::function<void()>>& pieces) {
    std::vector<std::exception_ptr> errors(pieces.size());
    QSemaphore done;
    int started = 0;
    std::vector<std::size_t> here;
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto runPiece = [&pieces, &errors](std::size_t i) {
        try {
            pieces[i]();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Never queued behind other work of the pool: a piece without a free thread runs here.
        if (pool && pool->tryStart([&runPiece, &done, i] {
                runPiece(i);
                done.release();
            })) {
            ++started;
        } else {
            here.push_back(i);
        }
    }
    for (const std::size_t i : here) runPiece(i);
    done.acquire(started);
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
}

} // namespace Lumo::Controls::Charts::Rendering
