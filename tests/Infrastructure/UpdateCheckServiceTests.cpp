/*
 * Tests the update check end to end against a small HTTP server inside the test process, and the
 * manifest parser on its own. A test prepares the server's answer, has Fixture build a service
 * pointed at it, awaits the check and then looks at the version state and the log. A check that
 * fails must leave the installed version counted as current and log the reason at Information.
 * Server and client share one thread, so both make progress only while Await runs the event loop.
 */
#include "Infrastructure/UpdateCheckService.h"
#include "Infrastructure/UpdateManifest.h"

#include "Common/Exceptions.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using Lumo::Logging::LogLevel;
using TestSupport::Await;

namespace {

// A local HTTP server on 127.0.0.1 that answers every request with one prepared response, or never.
class ManifestServer {
public:
    ManifestServer() {
        // Port 0 lets the system pick a free port, which BaseAddress reads back, so parallel test
        // runs do not collide.
        EXPECT_TRUE(m_server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop
            // until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // One buffer per connection, shared with the handler, because a request may arrive
                // in pieces; nothing is answered until the blank line that ends the headers has
                // come in.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n")) return;
                    m_requestLine = request->left(request->indexOf("\r\n"));
                    // The request line is already noted, but the socket stays open without an
                    // answer, so only the client's time limit can end the request.
                    if (m_stall) return;
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl BaseAddress() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    // Without a length the end of the body is marked by closing the connection, so the client
    // cannot know the size in advance. Any status but 200 gets the reason "Not Found".
    void Respond(int status, const QByteArray& body, bool withLength = true) {
        m_response = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                     "\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (withLength) m_response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_response += "\r\n" + body;
    }
    // The declared length is independent of what is sent: the huge case announces 100 << 20 =
    // 104857600 bytes and delivers 1000.
    void RespondWithDeclaredLength(qint64 declared, const QByteArray& bodyStart) {
        m_response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(declared) + "\r\n\r\n" + bodyStart;
    }
    void Stall() { m_stall = true; }
    void Close() { m_server.close(); }
    const QByteArray& RequestLine() const { return m_requestLine; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_requestLine;
    bool m_stall = false;
};

struct Fixture {
    // Keeps a configured proxy from taking the requests meant for 127.0.0.1.
    Fixture() { http.setProxy(QNetworkProxy::NoProxy); }
    UpdateCheckService Make(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        // The manifest address is plain http on the loopback address, which the service has to
        // accept although it refuses http for other hosts, as a later test checks.
        UpdateCheckSettings settings{server.BaseAddress(), QUrl("https://docs.example.com/"), timeout};
        return UpdateCheckService(http, "orrivel", "1.2.3", settings, logger);
    }
    bool LoggedFailure() const {
        for (const auto& e : logger->Entries())
            if (e.Level == LogLevel::Information &&
                e.Message == "Update check failed; assuming the installed version is current" && e.Exception)
                return true;
        return false;
    }
    QNetworkAccessManager http;
    ManifestServer server;
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
};

// Fails is separate from UpToDate because two outcomes look alike from outside: a manifest without
// an entry for this platform and an unusable one both leave the version current, but only the
// second is logged.
struct ManifestCase {
    const char* Name;
    const char* Body;
    bool UpToDate;
    const char* Latest;
    bool Fails;
};

class UpdateCheckManifestTest : public ::testing::TestWithParam<ManifestCase> {};

} // namespace

TEST_P(UpdateCheckManifestTest, ComparesThisPlatformsListedVersionWithTheInstalledOne) {
    const ManifestCase& c = GetParam();
    Fixture f;
    f.server.Respond(200, c.Body);
    auto service = f.Make();
    Await(service.CheckForUpdatesAsync());
    EXPECT_EQ(service.IsUpToDate(), c.UpToDate);
    EXPECT_EQ(service.LatestVersion(), c.Latest);
    EXPECT_EQ(f.LoggedFailure(), c.Fails);
    // LoggedFailure looks for one particular entry, so a successful check must also be shown to
    // log nothing else.
    if (!c.Fails) {
        EXPECT_TRUE(f.logger->Entries().empty());
    }
    EXPECT_EQ(f.server.RequestLine(), "GET /orrivel/release/latest-version.json HTTP/1.1");
}

// The installed version is 1.2.3 and only equality counts: a listed 1.0.0 gives "not up to date"
// just as 1.3.0 does. Member names match in any case, but the platform key must match exactly, so
// Linux_X64 is treated as not listed.
INSTANTIATE_TEST_SUITE_P(
    Manifests, UpdateCheckManifestTest,
    ::testing::Values(
        ManifestCase{"SameVersion", R"({"Platforms":{"linux_x64":{"Version":"1.2.3","Url":"u","Signature":"s"}}})", true, "1.2.3", false},
        ManifestCase{"NewerVersion", R"({"Platforms":{"linux_x64":{"Version":"1.3.0"}}})", false, "1.3.0", false},
        ManifestCase{"OlderVersion", R"({"Platforms":{"linux_x64":{"Version":"1.0.0"}}})", false, "1.0.0", false},
        ManifestCase{"LowerCaseMemberNames", R"({"platforms":{"linux_x64":{"version":"1.2.3","url":"u"}}})", true, "1.2.3", false},
        ManifestCase{"MixedCaseMemberNames", R"({"PLATFORMS":{"linux_x64":{"vErSiOn":"2.0.0"}}})", false, "2.0.0", false},
        ManifestCase{"PlatformKeyIsCaseSensitive", R"({"Platforms":{"Linux_X64":{"Version":"9.0.0"}}})", true, "", false},
        ManifestCase{"OnlyOtherPlatformsListed", R"({"Platforms":{"win_x64":{"Version":"9.0.0"},"macos_arm64":{"Version":"9.0.0"}}})", true, "", false},
        ManifestCase{"NoPlatformTable", R"({})", true, "", false},
        ManifestCase{"NullPlatformTable", R"({"Platforms":null})", true, "", false},
        ManifestCase{"UnknownMembersIgnored", R"({"Other":1,"Platforms":{"linux_x64":{"Version":"1.2.3","Extra":[1]}}})", true, "1.2.3", false},
        ManifestCase{"Garbage", "<html>not json</html>", true, "", true},
        ManifestCase{"PlatformTableOfWrongKind", R"({"Platforms":[1,2]})", true, "", true},
        ManifestCase{"VersionOfWrongKind", R"({"Platforms":{"linux_x64":{"Version":123}}})", true, "", true},
        ManifestCase{"NullVersion", R"({"Platforms":{"linux_x64":{"Version":null}}})", true, "", true},
        ManifestCase{"MissingVersion", R"({"Platforms":{"linux_x64":{"Url":"u"}}})", true, "", true},
        ManifestCase{"NullEntry", R"({"Platforms":{"linux_x64":null}})", true, "", true}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace {
struct FailureCase {
    const char* Name;
    std::function<void(ManifestServer&)> Arrange;
};
class UpdateCheckFailureTest : public ::testing::TestWithParam<FailureCase> {};
} // namespace

TEST_P(UpdateCheckFailureTest, AFailedCheckLeavesTheInstalledVersionCurrent) {
    Fixture f;
    // Comes before Make, which reads the server's address when it builds the settings.
    GetParam().Arrange(f.server);
    // 300 ms instead of the default 10 seconds, so the stalled case ends quickly.
    auto service = f.Make(std::chrono::milliseconds(300));
    Await(service.CheckForUpdatesAsync());
    EXPECT_TRUE(service.IsUpToDate());
    // The 404 and the undeclared huge answer both carry version 2.0.0, so a service that ignored
    // the status or the size would show it here.
    EXPECT_EQ(service.LatestVersion(), "");
    EXPECT_TRUE(f.LoggedFailure());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UpdateCheckFailureTest,
    ::testing::Values(
        FailureCase{"ServerStallsPastTheLimit", [](ManifestServer& s) { s.Stall(); }},
        FailureCase{"NotFound", [](ManifestServer& s) { s.Respond(404, R"({"Platforms":{"linux_x64":{"Version":"2.0.0"}}})"); }},
        FailureCase{"HugeDeclaredBody", [](ManifestServer& s) { s.RespondWithDeclaredLength(100LL << 20, QByteArray(1000, ' ')); }},
        FailureCase{"HugeUndeclaredBody",
                    [](ManifestServer& s) {
                        // More than 1048576 bytes of valid JSON without a declared length, so the
                        // limit has to be applied to the bytes as they arrive.
                        s.Respond(200, R"({"Platforms":{"linux_x64":{"Version":"2.0.0"}},"Pad":")" + QByteArray(1 << 20, 'x') + "\"}", false);
                    }},
        FailureCase{"NobodyListening", [](ManifestServer& s) { s.Close(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UpdateCheckService, ABodyJustUnderTheCapIsRead) {
    Fixture f;
    QByteArray body = R"({"Platforms":{"linux_x64":{"Version":"2.0.0"}},"Pad":")";
    // The 2 leaves room for the closing quote and brace: the opening text has 54 bytes, so 65536 -
    // 54 - 2 = 65480 fill bytes bring the body to exactly 65536, which must still be accepted.
    body += QByteArray(64 * 1024 - body.size() - 2, 'x') + "\"}";
    ASSERT_EQ(body.size(), 64 * 1024);
    f.server.Respond(200, body);
    auto service = f.Make();
    Await(service.CheckForUpdatesAsync());
    EXPECT_FALSE(service.IsUpToDate());
    EXPECT_EQ(service.LatestVersion(), "2.0.0");
}

TEST(UpdateCheckService, AddressesComeFromTheSettings) {
    QNetworkAccessManager http;
    UpdateCheckService service(http, "orrivel", "1.2.3",
                               {QUrl("https://downloads.example.com/"), QUrl("https://docs.example.com")});
    // The first address ends in a slash and the second does not, yet both results must have
    // exactly one slash at the join.
    EXPECT_EQ(service.ManifestAddress(), QUrl("https://downloads.example.com/orrivel/release/latest-version.json"));
    EXPECT_EQ(service.DownloadPageUrl(), "https://docs.example.com/downloads/orrivel/download-and-install");
    // Before any check has run the service already answers, with the installed version as current
    // and no latest version.
    EXPECT_TRUE(service.IsUpToDate());
    EXPECT_EQ(service.LatestVersion(), "");
}

TEST(UpdateCheckService, ALinuxBuildReadsTheLinuxEntry) { EXPECT_EQ(UpdateCheckService::CurrentPlatformKey(), "linux_x64"); }

TEST(UpdateCheckService, RefusesAddressesThatAreNotHttps) {
    QNetworkAccessManager http;
    // Covers a wrong scheme twice, a missing scheme, and an https address that is refused for its
    // query.
    for (const char* address : {"http://downloads.example.com/", "ftp://downloads.example.com/", "downloads.example.com",
                                "https://downloads.example.com/?x=1"}) {
        // Each bad address is tried in both positions beside a good one, so neither check can hide
        // behind the other.
        EXPECT_THROW(UpdateCheckService(http, "orrivel", "1.2.3", {QUrl(address), QUrl("https://docs.example.com")}),
                     ArgumentException)
            << address;
        EXPECT_THROW(UpdateCheckService(http, "orrivel", "1.2.3", {QUrl("https://docs.example.com"), QUrl(address)}),
                     ArgumentException)
            << address;
    }
}

TEST(UpdateManifest, ReadsEveryMemberInAnyCase) {
    auto manifest = UpdateManifest::Parse(R"({"platforms":{"a":{"VERSION":"1","url":"u","Signature":null}}})");
    // Both levels are optional and must be present before the lines below dereference them.
    ASSERT_TRUE(manifest && manifest->Platforms);
    const auto& entry = manifest->Platforms->at("a");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Version, "1");
    EXPECT_EQ(entry->Url, "u");
    EXPECT_EQ(entry->Signature, std::nullopt);
    // A JSON null is valid and means no manifest, whereas a value of the wrong kind, such as an
    // array, throws.
    EXPECT_EQ(UpdateManifest::Parse("null"), std::nullopt);
    EXPECT_THROW(UpdateManifest::Parse("[]"), JsonException);
}
