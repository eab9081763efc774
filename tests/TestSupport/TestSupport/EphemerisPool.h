#pragma once
// The ephemeris worker pool of a test program: started once, on the first test that needs it, and
// left running for the rest. Only programs that link the ephemeris library include this header.
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/TestPaths.h"

#include <functional>
#include <utility>

namespace TestSupport {

// Stores the data folder (which sets up the calling thread's library state too) and starts the pool
// with that many workers unless it already runs.
inline void EnsureEphemerisPool(int workers) {
    using namespace Lumo::SwissEphemeris;
    Ephemeris::Initialize(EphemeridesDir().string());
    if (SwissEphemerisThreadPool::IsInitialized()) return;
    Await(SwissEphemerisThreadPool::InitializeAsync(workers));
}

// Runs the work on an ephemeris worker, the only place positions may be computed, and gives its result.
template <class T>
T OnPool(std::function<T()> work) {
    return Await(Lumo::SwissEphemeris::SwissEphemerisThreadPool::RunAsync<T>(std::move(work)));
}

} // namespace TestSupport
