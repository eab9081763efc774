/*
 * Downloads a JSON manifest over HTTP and compares the version listed for this platform with the
 * installed one. The constructor validates both base addresses and builds the manifest and page
 * addresses once. A check then runs as a coroutine under a size cap and a deadline, turns each
 * kind of failure into an exception, and logs it in a single handler. The result is stored under a
 * mutex only after every test has passed, and the getters read it under the same mutex.
 */
#include "Infrastructure/UpdateCheckService.h"

#include "Common/Exceptions.h"
#include "Infrastructure/UpdateManifest.h"

#include <qcoro/qcoronetworkreply.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <fmt/format.h>

namespace Lumo::Infrastructure {

namespace {

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The address without a trailing "/", checked to be https.
QString BaseAddress(const QUrl& url, const char* what) {
    const bool secure = url.scheme() == QStringLiteral("https");
    const bool localTest = url.scheme() == QStringLiteral("http") && IsLoopbackHost(url.host());
    // Plain http passes only for a loopback host. A query or fragment is refused because paths are
    // later appended as text and would land inside it.
    if (!url.isValid() || url.host().isEmpty() || !(secure || localTest) || url.hasQuery() || url.hasFragment())
        throw ArgumentException(fmt::format("The {} must be an absolute https address; '{}' is not.", what,
                                            url.toString().toStdString()),
                                "settings");
    QString text = url.toString(QUrl::FullyEncoded);
    while (text.endsWith('/')) text.chop(1);
    return text;
}

// The coroutine may resume from within the reply's own finished signal, where Qt forbids deleting
// the reply directly; deletion waits for the event loop.
struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// What stopped a request early.
struct RequestState {
    bool TooLarge = false;
    bool DeadlinePassed = false;
};

} // namespace

// Chosen at compile time; the result must equal a key in the manifest's platform map, or the check
// ends without a result.
std::string UpdateCheckService::CurrentPlatformKey() {
#if defined(Q_OS_MACOS)
    return "macos_arm64";
#elif defined(Q_OS_LINUX)
    return "linux_x64";
#else
    return "win_x64";
#endif
}

// Throws ArgumentException for an empty key or an unusable address, so bad settings surface here
// and not in a logged check. The network manager is held by reference and must outlive the
// service.
UpdateCheckService::UpdateCheckService(QNetworkAccessManager& http, std::string productKey,
                                       std::string installedVersion, UpdateCheckSettings settings,
                                       std::shared_ptr<Logging::ILogger> logger)
    : m_http(http),
      m_installedVersion(std::move(installedVersion)),
      m_platformKey(CurrentPlatformKey()),
      m_timeout(settings.Timeout),
      m_maxManifestBytes(settings.MaxManifestBytes),
      m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
    if (productKey.empty()) throw ArgumentException("The product key must not be empty.", "productKey");
    const QString key = QString::fromStdString(productKey);
    const QString download = BaseAddress(settings.DownloadServerBaseAddress, "download server address");
    const QString documentation = BaseAddress(settings.DocumentationSiteBaseAddress, "documentation site address");
    // The key is inserted as it stands. A base path "/files/" has lost its last slash, so key
    // "abc" gives "/files/abc/release/latest-version.json".
    m_manifestAddress = QUrl(download + '/' + key + QStringLiteral("/release/latest-version.json"));
    m_downloadPageUrl = (documentation + QStringLiteral("/downloads/") + key + QStringLiteral("/download-and-install"))
                            .toStdString();
}

QCoro::Task<void> UpdateCheckService::CheckForUpdatesAsync() {
    try {
        QNetworkRequest request(m_manifestAddress);
        request.setTransferTimeout(static_cast<int>(m_timeout.count()));
        std::unique_ptr<QNetworkReply, DeleteLater> reply(m_http.get(request));
        auto state = std::make_shared<RequestState>();
        QNetworkReply* raw = reply.get();
        const qint64 limit = m_maxManifestBytes;
        // Qt reports a total of -1 when the length is unknown; that never exceeds the limit, so
        // the received count then decides.
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, state, limit](qint64 received, qint64 total) {
            if (received > limit || total > limit) {
                state->TooLarge = true;
                raw->abort();
            }
        });
        // The transfer time-out only notices a silent server; this one also ends a slow trickle.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, raw, [raw, state] {
            state->DeadlinePassed = true;
            raw->abort();
        });
        // Both timers use the same span: at 5000 ms, a server sending a byte every second never
        // trips the transfer time-out, but is cut off here after 5000 ms.
        deadline.start(m_timeout);

        // A failed request does not throw here; the error has to be read from the reply. Members
        // are used after this point, so the service must outlive the check.
        co_await raw;
        deadline.stop();

        const qint64 limitBytes = m_maxManifestBytes;
        // Tested before the time-out, because abort() also leaves OperationCanceledError and an
        // oversized manifest would otherwise be reported as timed out.
        if (state->TooLarge)
            throw IOException(fmt::format("The update manifest is larger than {} bytes.", limitBytes));
        if (raw->error() == QNetworkReply::OperationCanceledError || raw->error() == QNetworkReply::TimeoutError ||
            state->DeadlinePassed)
            throw TimeoutException(
                fmt::format("The update manifest request timed out after {} ms.", m_timeout.count()));
        if (raw->error() != QNetworkReply::NoError)
            throw HttpRequestException(raw->errorString().toStdString());
        // A missing status attribute converts to 0 and is rejected like any other code outside 200
        // to 299.
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            throw HttpRequestException(fmt::format("Response status code does not indicate success: {}.", status));
        const QByteArray body = raw->readAll();
        if (body.size() > limitBytes)
            throw IOException(fmt::format("The update manifest is larger than {} bytes.", limitBytes));

        const std::optional<UpdateManifest> manifest =
            UpdateManifest::Parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        // A manifest without platforms, or without this one, is no failure: nothing is logged and
        // the stored result stays as it was.
        if (!manifest || !manifest->Platforms) co_return;
        auto entry = manifest->Platforms->find(m_platformKey);
        if (entry == manifest->Platforms->end()) co_return;
        // A listing without a version names nothing to update to.
        if (!entry->second || !entry->second->Version || entry->second->Version->empty())
            throw JsonException("The update manifest lists no version for the platform '" + m_platformKey + "'.");
        const std::string& listed = *entry->second->Version;
        std::lock_guard lock(m_mutex);
        m_latestVersion = listed;
        // Compares text, not version order: with "2.1.0" installed, a listed "2.0.9" also counts
        // as not up to date.
        m_isUpToDate = listed == m_installedVersion;
    } catch (...) {
        m_logger->Log(Logging::LogLevel::Information, std::current_exception(),
                      "Update check failed; assuming the installed version is current");
    }
}

bool UpdateCheckService::IsUpToDate() const {
    std::lock_guard lock(m_mutex);
    return m_isUpToDate;
}

std::string UpdateCheckService::LatestVersion() const {
    std::lock_guard lock(m_mutex);
    return m_latestVersion;
}

// Needs no lock, since the address is set in the constructor and not changed afterwards.
std::string UpdateCheckService::DownloadPageUrl() const { return m_downloadPageUrl; }

} // namespace Lumo::Infrastructure
