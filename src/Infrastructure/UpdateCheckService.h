#pragma once
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IUpdateCheckService.h"

#include <QUrl>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class QNetworkAccessManager;

namespace Lumo::Infrastructure {

// Where the update check looks and how long it waits. The two addresses are the maker's sites; they
// come from the application's settings, never from the manifest, and must be https (plain http is
// accepted only for a loopback host, for local testing).
struct UpdateCheckSettings {
    QUrl DownloadServerBaseAddress;
    QUrl DocumentationSiteBaseAddress;
    // The whole request, body included, must finish within this time.
    std::chrono::milliseconds Timeout{10000};
    // A manifest body longer than this is refused.
    qint64 MaxManifestBytes = 64 * 1024;
};

// Fetches "<download server>/<product key>/release/latest-version.json" and compares this platform's
// listed version with the installed one.
class UpdateCheckService final : public Interfaces::IUpdateCheckService {
public:
    // "macos_arm64" on macOS, "linux_x64" on Linux, "win_x64" on Windows.
    static std::string CurrentPlatformKey();

    // `http` must outlive the service and belong to the thread that runs the checks. The installed
    // version is the application's version text. Throws ArgumentException for an empty product key or
    // an address that is not https.
    UpdateCheckService(QNetworkAccessManager& http, std::string productKey, std::string installedVersion,
                       UpdateCheckSettings settings, std::shared_ptr<Logging::ILogger> logger = nullptr);

    QCoro::Task<void> CheckForUpdatesAsync() override;
    bool IsUpToDate() const override;
    std::string LatestVersion() const override;
    std::string DownloadPageUrl() const override;

    const QUrl& ManifestAddress() const { return m_manifestAddress; }
    const std::string& PlatformKey() const { return m_platformKey; }

private:
    QNetworkAccessManager& m_http;
    QUrl m_manifestAddress;
    std::string m_installedVersion;
    std::string m_platformKey;
    std::string m_downloadPageUrl;
    std::chrono::milliseconds m_timeout;
    qint64 m_maxManifestBytes;
    std::shared_ptr<Logging::ILogger> m_logger;

    mutable std::mutex m_mutex;
    std::string m_latestVersion;
    bool m_isUpToDate = true;
};

} // namespace Lumo::Infrastructure
