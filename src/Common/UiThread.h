#pragma once
// Running work on the UI thread (the thread of the QCoreApplication / QApplication object).
//
// Usage:
//   #include "Common/UiThread.h"
//   Lumo::UiThread::RunOnUIThread([this] { ... });          // now when already on the UI thread, else posted
//   Lumo::UiThread::Post([] { ... }, Lumo::DispatcherPriority::Background);   // always later
//
// Order of posted work. Every posted job runs later on the UI thread, one job per event-loop turn,
// so input, layout and paint events that Qt has queued run between two jobs. When several jobs
// wait, the one of the highest priority runs first; jobs of one priority run in the order posted.
// From highest to lowest:
//   Loaded      after layout: pending layout requests are carried out right before the job runs
//               (scroll a row into view, restore focus once the list has its rows);
//   Default     ordinary deferred work (RunOnUIThread from another thread, a coalesced sort);
//   Input       work that follows the input event being handled (a caret move after Tab);
//   Background  work that must wait for everything else pending (select-all after focus).
// A job that throws is reported through LastResortHooks::ReportUnhandledException and the next job
// still runs: no exception reaches the event loop.
//
// Thread-safety: RunOnUIThread and Post may be called from any thread. Work posted before the
// application object exists, or after it is gone, is refused with InvalidOperationException.
#include <cstddef>
#include <functional>

namespace Lumo {

enum class DispatcherPriority { Background = 0, Input = 1, Default = 2, Loaded = 3 };

namespace UiThread {

// True on the thread that owns the application object.
bool IsCurrent() noexcept;

// Runs `action` at once when called on the UI thread (an exception then reaches the caller, as from
// any direct call); otherwise posts it at Default priority and returns.
void RunOnUIThread(std::function<void()> action);

// Runs `action` later on the UI thread, at `priority`, also when called on the UI thread.
void Post(std::function<void()> action, DispatcherPriority priority = DispatcherPriority::Default);

// Jobs posted and not yet run (tests use it to drain the queue).
std::size_t PendingCount();

} // namespace UiThread

} // namespace Lumo
