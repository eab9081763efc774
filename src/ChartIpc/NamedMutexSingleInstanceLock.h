#pragma once
// The single-instance lock of this platform: a lock file of the given name in the per-user runtime
// folder, held open by the primary instance for its whole life. The operating system releases it
// when the process ends; a lock file left by a process that was killed is recognised by its dead
// process id and taken over.
#include "ChartIpc/ISingleInstanceLock.h"

#include <QString>

#include <memory>

class QLockFile;

namespace Orrivel::Services {

class NamedMutexSingleInstanceLock final : public ISingleInstanceLock {
public:
    static inline const QString DefaultName = QStringLiteral("lumo.orrivel.singleinstance");

    explicit NamedMutexSingleInstanceLock(QString name);
    ~NamedMutexSingleInstanceLock() override;
    NamedMutexSingleInstanceLock(const NamedMutexSingleInstanceLock&) = delete;
    NamedMutexSingleInstanceLock& operator=(const NamedMutexSingleInstanceLock&) = delete;

    // True when this process holds the lock, took over one left by a dead process, or cannot use
    // the lock at all (then the line "single-instance mutex is unusable (<reason>); continuing as
    // primary" goes to the standard error stream). False while another live process holds it.
    bool TryAcquire() override;
    // Releases the lock and forgets it. The application never calls it; the process's end does.
    void Dispose();

    // The lock file's path in the runtime folder, or empty when the folder cannot be used.
    QString LockFilePath() const;

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace Orrivel::Services
