#pragma once
// What callers see of one JSON settings document: the live document, its change event and its
// load, change and save operations. The chart settings, aspect settings and parallel-aspect
// settings services share it (SettingsDocumentService<TDocument> implements it once for all).
#include "Common/Event.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace Lumo::AppServices::SwissEph::Interfaces {

template <class TDocument>
class ISettingsDocumentService {
public:
    virtual ~ISettingsDocumentService() = default;

    // The document every caller reads. It is replaced once, by the first load that reads a file;
    // otherwise it changes only in place through ApplyAsync. Read it on the thread that applies
    // changes (the UI thread).
    virtual std::shared_ptr<TDocument> Current() const = 0;

    // Raised after a load that read a document and after every ApplyAsync, on the thread that
    // completed the load or applied the change. Subscribers know which document they follow.
    virtual Event<>& Changed() = 0;

    // Loads the file once; every caller shares that one load while it has not failed.
    virtual QCoro::Task<void> LoadAsync() = 0;

    // Runs `change` on Current() on the calling thread, then raises Changed. Nothing is written:
    // the change reaches the file with the next SaveAsync. An exception from `change` is thrown
    // here, before any task is returned.
    virtual QCoro::Task<void> ApplyAsync(std::function<void(TDocument&)> change) = 0;

    // Waits for the load, takes a snapshot of Current() and writes it. Overlapping saves write in
    // the order in which they took their snapshots.
    virtual QCoro::Task<void> SaveAsync() = 0;

    // The same change as ApplyAsync, without a task: for callers that must finish before they
    // return (an editor reverting its edits while it is destroyed).
    virtual void Apply(std::function<void(TDocument&)> change) = 0;

    // Takes a snapshot of Current() and writes it on the calling thread; a failure of the write is
    // thrown here. Needs no event loop, so a caller being destroyed may use it. When the document
    // has not finished loading or an asynchronous save is still writing, the snapshot is queued
    // behind them instead (so an older snapshot never lands after this one) and this returns at
    // once; a failure of that queued write is logged.
    virtual void Save() = 0;
};

} // namespace Lumo::AppServices::SwissEph::Interfaces
