#pragma once
// Handing the allocator's free memory back to the system after a burst of destruction.
//
// Closing a chart window frees many megabytes in small blocks (widgets, style data, the chart's
// records) spread over the heap. glibc only returns free memory at the top of a heap by itself; free
// pages inside it stay resident until malloc_trim is called. A release is requested where such a
// burst ends (a window destroyed) and runs once, on the UI thread, after the event-loop work already
// queued: closing ten windows at once costs one trim, not ten. UI thread only.
#include <functional>
#include <vector>

namespace Lumo {

class HeapRelease {
public:
    // `release` does the work; it runs at most once per burst of requests.
    explicit HeapRelease(std::function<void()> release);

    // Asks for a release after the work already queued on the UI thread. `first`, when given, runs
    // right before it, in the same turn, after any other request's: a cache emptied there is handed
    // back too. Never throws: without an event loop to run it the request is dropped.
    void Request(std::function<void()> first = nullptr) noexcept;
    bool IsPending() const noexcept { return m_pending; }

    // The process's release: malloc_trim on glibc, nothing elsewhere.
    static HeapRelease& Process();

    // Fixes the allocator's limits for giving free memory back by itself; called once at the start of
    // the program (and of every benchmark, so that they measure what the program does). A chart's
    // results are allocated on a worker and freed on the UI thread; with glibc's adaptive limits a
    // freed result of a few hundred kilobytes goes back to the kernel at once (a munmap, or a trim of
    // the worker's heap) and the next chart faults the same pages in again, which with eight workers
    // costs more than the calculation. With fixed limits each heap keeps a few megabytes for reuse
    // and still gives larger free space back; the explicit release above stays the way the memory
    // of closed windows goes back. Safe to call again; nothing happens off glibc.
    static void KeepFreedMemoryForReuse() noexcept;

private:
    void Run();

    std::function<void()> m_release;
    std::vector<std::function<void()>> m_first;
    bool m_pending = false;
};

} // namespace Lumo
