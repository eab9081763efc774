#include "Common/HeapRelease.h"

#include "Common/UiThread.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Lumo {

HeapRelease::HeapRelease(std::function<void()> release) : m_release(std::move(release)) {}

void HeapRelease::Request() noexcept {
    if (m_pending) return;
    try {
        m_pending = true;
        UiThread::Post(
            [this] {
                m_pending = false;
                if (m_release) m_release();
            },
            DispatcherPriority::Background);
    } catch (...) {
        // No application object (any more): nothing will run it, and nothing needs it.
        m_pending = false;
    }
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

} // namespace Lumo
