#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests labelled "tsan" (the thread pool, the wheel's layers
# drawn on pool threads, and anything that shares state across threads).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRIVEL_TSAN=ON -DORRIVEL_BUILD_BENCH=OFF -DORRIVEL_UNITY=ON
# Only the test executables labelled "tsan" (keep this list in step with the labels): the whole
# instrumented build is heavy. ORRIVEL_TSAN_JOBS limits its parallel jobs on a shared machine.
cmake --build build-tsan -j"${ORRIVEL_TSAN_JOBS:-$(tools/jobs.sh)}" --target SwissEphemerisTests EventFindersTests CommonTests ChartIpcTests \
  ControlsChartsViewModelsTests ControlsChartsTests
cd build-tsan
# The accuracy tests that run swetest start a child process; ThreadSanitizer does not follow a
# fork in a threaded program and then reports races that are not there (ordinary mutex hand-overs
# in the worker pool). They run in the ordinary and the AddressSanitizer test runs. Qt is not built
# with ThreadSanitizer: its copies, allocations and frees (a task handed to its thread pool, the
# painter's own fills split over that pool) are left out, as their hand-overs are invisible to it.
GTEST_FILTER="-*Swetest*:EphemerisSecondComputationTest.*" TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/../tools/tsan.supp" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L tsan "$@"
