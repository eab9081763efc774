#include "Common/HeapRelease.h"

#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Lumo {

HeapRelease::HeapRelease(std::function<void()> release) : m_release(std::move(release)) {}

void HeapRelease::Request(std::function<void()> first) noexcept {
    try {
        if (first) m_first.push_back(std::move(first));
        if (m_pending) return;
        m_pending = true;
        UiThread::Post([this] { Run(); }, DispatcherPriority::Background);
    } catch (...) {
        // No application object (any more): nothing will run it, and nothing needs it.
        m_pending = false;
        m_first.clear();
    }
}

void HeapRelease::Run() {
    m_pending = false;
    std::vector<std::function<void()>> first;
    first.swap(m_first);
    for (auto& action : first) {
        try {
            action();
        } catch (...) {
            // One failed clean-up does not keep the others, or the release, from running.
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
    }
    if (m_release) m_release();
}

HeapRelease& HeapRelease::Process() {
    // Never destroyed: a window destroyed during shutdown may still ask.
    static HeapRelease* release = new HeapRelease([] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
    return *release;
}

void HeapRelease::KeepFreedMemoryForReuse() noexcept {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

} // namespace Lumo
