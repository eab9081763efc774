/*
 * Decides whether this process is the primary instance by trying, without waiting, to lock a file
 * in the per-user runtime folder. Only a lock found held makes TryAcquire answer false; a folder
 * or file that cannot be used is reported on stderr and answered with true, so the program still
 * starts.
 */
#include "ChartIpc/NamedMutexSingleInstanceLock.h"

#include "ChartIpc/LocalPipe.h"
#include "Common/Exceptions.h"

#include <QLockFile>

#include <cstdio>
#include <string>

namespace Orrivel::Services {

namespace {

void ReportUnusable(const std::string& reason) {
    std::fprintf(stderr, "single-instance mutex is unusable (%s); continuing as primary\n", reason.c_str());
    std::fflush(stderr);
}

} // namespace

NamedMutexSingleInstanceLock::NamedMutexSingleInstanceLock(QString name) : m_name(std::move(name)) {}

NamedMutexSingleInstanceLock::~NamedMutexSingleInstanceLock() { Dispose(); }

QString NamedMutexSingleInstanceLock::LockFilePath() const {
    try {
        return QString::fromStdString(Lumo::ChartIpc::Detail::RuntimeFolder()) + u'/' + m_name + QStringLiteral(".lock");
    } catch (const Lumo::Exception&) {
        return {};
    }
}

bool NamedMutexSingleInstanceLock::TryAcquire() {
    // A repeated call must not reach the assignment to m_lock below: replacing the QLockFile would
    // destroy, and so unlock, the lock already held.
    if (m_lock && m_lock->isLocked()) return true;
    std::string folder;
    try {
        folder = Lumo::ChartIpc::Detail::RuntimeFolder();
    } catch (const Lumo::Exception& error) {
        ReportUnusable(error.Message());
        return true;
    }
    const QString path = QString::fromStdString(folder) + u'/' + m_name + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(path);
    // Never stale by age: only a dead owner frees the lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) return true;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return false;
    case QLockFile::PermissionError:
        ReportUnusable("permission denied on " + path.toStdString());
        return true;
    default:
        ReportUnusable("the lock file " + path.toStdString() + " cannot be created");
        return true;
    }
}

void NamedMutexSingleInstanceLock::Dispose() {
    // Unlocking also removes the lock file. A second call finds m_lock empty and does nothing, so
    // the destructor may follow an explicit Dispose.
    if (m_lock && m_lock->isLocked()) m_lock->unlock();
    m_lock.reset();
}

} // namespace Orrivel::Services
