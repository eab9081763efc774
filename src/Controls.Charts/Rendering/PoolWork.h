#pragma once
// Runs a few pieces of drawing on threads of the application's shared thread pool while the calling
// thread waits for them. The toolkit's raster painter splits every long run of spans (a large disc,
// a long line) over that same pool unless it already runs on one of the pool's threads; on a busy or
// small machine those hand-overs cost more than the fills they share out, so the layers draw their
// images on a pool thread, and independent layers side by side.
#include <functional>
#include <vector>

namespace Lumo::Controls::Charts::Rendering::PoolWork {

// Runs every piece, each on a pool thread of its own when one is free at once, else on this thread,
// and returns when all are done. The first exception a piece threw is rethrown here once all have
// finished. The pieces must not touch the same objects, nor anything the calling thread's other work
// may touch (it only waits).
void RunAll(const std::vector<std::function<void()>>& pieces);

} // namespace Lumo::Controls::Charts::Rendering::PoolWork
