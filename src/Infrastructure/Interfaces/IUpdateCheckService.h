#pragma once
#include <qcoro/qcorotask.h>

#include <string>

namespace Lumo::Infrastructure::Interfaces {

// Asks the maker's download server which version is current for this platform.
class IUpdateCheckService {
public:
    virtual ~IUpdateCheckService() = default;
    // Never fails: every failure is logged and leaves the installed version current.
    virtual QCoro::Task<void> CheckForUpdatesAsync() = 0;
    // False only when a check found a listed version that differs from the installed one.
    virtual bool IsUpToDate() const = 0;
    // The listed version after a successful check; empty before.
    virtual std::string LatestVersion() const = 0;
    // The page to open for the download.
    virtual std::string DownloadPageUrl() const = 0;
};

} // namespace Lumo::Infrastructure::Interfaces
