/*
 * Checks a rolling text log by writing real files into a temporary folder and comparing their
 * exact bytes. The usual path is to build a provider on the fixture's path with a minimum level
 * and a byte limit, take a logger from it, log, and split the file with Lines. Comparisons of text
 * start at TimestampLength where the changing time must stay out, and the roll tests build lines
 * of exact sizes from the same constant. The file is read while the provider is still alive, so a
 * message has to be in it once its logging call returns.
 */
#include "Infrastructure/FileLoggerProvider.h"

#include "Common/Exceptions.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <QRegularExpression>
#include <set>
#include <thread>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using Lumo::Logging::LogLevel;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

namespace {

constexpr std::int64_t OneMiB = 1048576;
// 10 characters of date, a space, 12 of time, a space and 6 of offset make 30, so
// substr(TimestampLength) starts at the space before the level.
constexpr std::size_t TimestampLength = 30;  // "2025-03-01 14:05:09.123 +01:00"

// Splits a log into its lines, each without the "\r\n" that ends it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A lone "\n" does not split. Example: "a\r\nb\r\n" gives "a" and moves start to 3, then "b"
    // and moves it to 6, the size of the text.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Text after the last "\r\n" is not returned but fails here; an empty text passes and gives no
    // lines.
    EXPECT_EQ(start, text.size()) << "the log does not end with a line break";
    return lines;
}

// GoogleTest builds a new fixture for each test, so no log carries over. dir must stay declared
// before the paths, whose initialisers use it. The Logs folder is not made here: the provider has
// to create it.
class FileLoggerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path path = dir / "Logs" / "Orrivel.log";
    std::filesystem::path oldPath = dir / "Logs" / "Orrivel.log.old";
};

// Sets the process's time zone (a POSIX TZ text) for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The text is copied because a later setenv may change the storage that getenv points to.
        // An unset TZ leaves m_old empty, and the destructor then unsets it again instead of
        // setting an empty value.
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_old) ::setenv("TZ", m_old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_old;
};

struct OffsetCase {
    // POSIX counts hours west of UTC, so the sign is the reverse of Offset: "<+0530>-5:30" lies
    // ahead of UTC by 5 * 3600 + 30 * 60 = 19800 seconds.
    const char* Tz;
    const char* Offset;
    int OffsetSeconds;
};

class FileLoggerLineFormatTest : public FileLoggerTest, public ::testing::WithParamInterface<OffsetCase> {};

} // namespace

TEST_P(FileLoggerLineFormatTest, WritesLocalTimeWithOffsetLevelCategoryAndMessage) {
    // Declared before the provider, so the zone is set before the provider is built and restored
    // only after it is destroyed.
    ScopedTimeZone zone(GetParam().Tz);
    FileLoggerProvider provider(path, LogLevel::Warning, OneMiB);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    provider.CreateLogger("Lumo.Infrastructure.Test")->LogWarning("Chart file {FilePath} could not be opened", "/a/Zürich.orrivel");
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1u);
    const QRegularExpression format(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) ([+-]\d\d:\d\d) \[WRN\] (.*)$)");
    const auto m = format.match(QString::fromStdString(lines[0]));
    ASSERT_TRUE(m.hasMatch()) << lines[0];
    EXPECT_EQ(m.captured(2).toStdString(), GetParam().Offset);
    EXPECT_EQ(m.captured(3).toStdString(), "Lumo.Infrastructure.Test: Chart file /a/Zürich.orrivel could not be opened");
    // The wall-clock time is the moment of logging in that zone.
    QDateTime logged = QDateTime::fromString(m.captured(1), "yyyy-MM-dd HH:mm:ss.zzz");
    // setTimeZone keeps the clock reading and changes only the zone it is read in: 14:05 at 19800
    // seconds becomes the instant 08:35 UTC. UTC digits beside a local offset would miss the
    // bounds below by hours.
    logged.setTimeZone(QTimeZone(GetParam().OffsetSeconds));
    // The bounds are inclusive, since all three moments may fall into the same millisecond.
    EXPECT_GE(logged.toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
    EXPECT_LE(logged.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
}

INSTANTIATE_TEST_SUITE_P(Zones, FileLoggerLineFormatTest,
                         ::testing::Values(OffsetCase{"UTC0", "+00:00", 0},
                                           OffsetCase{"<+0530>-5:30", "+05:30", 19800},
                                           OffsetCase{"<-0330>3:30", "-03:30", -12600}));

struct LevelCase {
    LogLevel Level;
    const char* Code;  // nullptr: dropped
};

class FileLoggerLevelTest : public FileLoggerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FileLoggerLevelTest, DropsMessagesBelowTheMinimumLevel) {
    FileLoggerProvider provider(path, LogLevel::Warning, OneMiB);
    auto logger = provider.CreateLogger("C");
    logger->Write(GetParam().Level, "m", "m", nullptr);
    EXPECT_EQ(logger->IsEnabled(GetParam().Level), GetParam().Code != nullptr);
    const std::string text = ReadFile(path);
    if (!GetParam().Code) {
        EXPECT_EQ(text, "");
        return;
    }
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(TimestampLength), std::string(" [") + GetParam().Code + "] C: m");
}

INSTANTIATE_TEST_SUITE_P(Levels, FileLoggerLevelTest,
                         ::testing::Values(LevelCase{LogLevel::Trace, nullptr}, LevelCase{LogLevel::Debug, nullptr},
                                           LevelCase{LogLevel::Information, nullptr},
                                           LevelCase{LogLevel::Warning, "WRN"}, LevelCase{LogLevel::Error, "ERR"},
                                           LevelCase{LogLevel::Critical, "CRT"}, LevelCase{LogLevel::None, nullptr},
                                           LevelCase{static_cast<LogLevel>(7), "???"}));

TEST_F(FileLoggerTest, AllLevelCodes) {
    FileLoggerProvider provider(path, LogLevel::Trace, OneMiB);
    auto logger = provider.CreateLogger("C");
    for (int level = 0; level <= 5; ++level) logger->Write(static_cast<LogLevel>(level), "m", "m", nullptr);
    std::vector<std::string> codes;
    for (const auto& line : Lines(ReadFile(path))) codes.push_back(line.substr(TimestampLength + 2, 3));
    EXPECT_EQ(codes, (std::vector<std::string>{"TRC", "DBG", "INF", "WRN", "ERR", "CRT"}));
}

// Rolling: the sizes of the log and its ".old" after lines of known byte counts.
struct RollCase {
    const char* Name;
    std::optional<std::int64_t> ExistingBytes;
    bool ExistingOld;
    std::int64_t Limit;
    // Full size of each line in the file, with timestamp, level, category and the closing "\r\n".
    std::vector<std::size_t> LineBytes;
    std::optional<std::int64_t> ExpectedOldBytes;
    std::int64_t ExpectedBytes;
};

class FileLoggerRollTest : public FileLoggerTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(FileLoggerRollTest, MovesTheLogToOldWhenTheLimitWouldBeExceeded) {
    const RollCase& c = GetParam();
    std::filesystem::create_directories(path.parent_path());
    if (c.ExistingBytes) WriteFile(path, std::string(static_cast<std::size_t>(*c.ExistingBytes), 'x'));
    if (c.ExistingOld) WriteFile(oldPath, "an older log");
    FileLoggerProvider provider(path, LogLevel::Warning, c.Limit);
    auto logger = provider.CreateLogger("C");
    // 30 for the timestamp, 10 for " [WRN] C: " and 2 for "\r\n" make 42, so a line of 100 bytes
    // gets a message of 58. A case must ask for at least 42 bytes, or the unsigned subtraction
    // below wraps round.
    const std::size_t overhead = TimestampLength + std::string(" [WRN] C: ").size() + 2;
    for (std::size_t bytes : c.LineBytes) logger->LogWarning(std::string(bytes - overhead, 'm'));

    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), c.ExpectedBytes);
    if (c.ExpectedOldBytes)
        EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(oldPath)), *c.ExpectedOldBytes);
    else
        EXPECT_FALSE(std::filesystem::exists(oldPath));
}

// A line rolls the log when the log is not empty and its size plus the line exceeds the limit. 400
// + 600 = 1000 stays; 50 more move those 1000 bytes to ".old" and start a log of 50. 900 + 101 =
// 1001 rolls where 900 + 100 does not. An empty log takes even 1500 bytes, since rolling could not
// make room for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLoggerRollTest,
    ::testing::Values(
        RollCase{"ExistingLogOfExactlyTheLimitIsKeptThenRolledByTheFirstLine", OneMiB, false, OneMiB, {100}, OneMiB, 100},
        RollCase{"ExistingLogOverTheLimitIsMovedAtFirstUse", OneMiB + 1, false, OneMiB, {100}, OneMiB + 1, 100},
        RollCase{"ExistingLogUnderTheLimitIsAppendedTo", 900, false, 1000, {100}, std::nullopt, 1000},
        RollCase{"ALineReachingExactlyTheLimitStays", std::nullopt, false, 1000, {400, 600}, std::nullopt, 1000},
        RollCase{"TheNextLineRolls", std::nullopt, false, 1000, {400, 600, 50}, 1000, 50},
        RollCase{"AnOversizedFirstLineIsWrittenWithoutRolling", std::nullopt, false, 1000, {1500}, std::nullopt, 1500},
        RollCase{"TheLineAfterAnOversizedOneRolls", std::nullopt, false, 1000, {1500, 50}, 1500, 50},
        RollCase{"AnOlderOldLogIsReplaced", 900, true, 1000, {101}, 900, 101}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileLoggerTest, AnExceptionFollowsItsMessageAndCountsTowardsTheLimit) {
    const auto error = std::make_exception_ptr(IOException("disk gone", std::make_exception_ptr(FormatException("bad"))));
    const std::string exceptionText = "IOException: disk gone\n ---> FormatException: bad";
    const std::size_t entryBytes = TimestampLength + std::string(" [ERR] C: boom\r\n").size() + exceptionText.size() + 2;
    const std::size_t plainBytes = TimestampLength + std::string(" [WRN] C: x\r\n").size();
    // The limit is the exact sum of both entries, 97 + 43 = 140 bytes. If the exception text were
    // left out of the count, the third message would still seem to fit and nothing would roll.
    FileLoggerProvider provider(path, LogLevel::Warning, static_cast<std::int64_t>(entryBytes + plainBytes));
    auto logger = provider.CreateLogger("C");
    logger->LogError(error, "boom");
    logger->LogWarning("x");  // fills exactly to the limit
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.size(), entryBytes + plainBytes);
    EXPECT_EQ(text.substr(TimestampLength, entryBytes - TimestampLength), " [ERR] C: boom\r\n" + exceptionText + "\r\n");
    logger->LogWarning("x");  // one more byte than allowed: rolls
    EXPECT_EQ(std::filesystem::file_size(oldPath), entryBytes + plainBytes);
    EXPECT_EQ(std::filesystem::file_size(path), plainBytes);
}

TEST_F(FileLoggerTest, AFolderThatCannotBeCreatedDisablesTheLogWithoutThrowing) {
    WriteFile(dir / "Logs", "a file where the folder should be");
    FileLoggerProvider provider(path, LogLevel::Warning, OneMiB);
    auto logger = provider.CreateLogger("C");
    EXPECT_NO_THROW(logger->LogWarning("lost"));
    EXPECT_FALSE(logger->IsEnabled(LogLevel::Critical));
    // Disabled for good: even once the folder could be made, nothing is written.
    std::filesystem::remove(dir / "Logs");
    std::filesystem::create_directories(dir / "Logs");
    EXPECT_NO_THROW(logger->LogCritical(nullptr, "also lost"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileLoggerTest, EightThreadsNeverInterleaveTheirLines) {
    // 4000 lines with at most 300 padding characters each stay far below 64 MiB, so no roll can
    // take lines out of the file that is read.
    FileLoggerProvider provider(path, LogLevel::Warning, 64 * OneMiB);
    constexpr int Threads = 8;
    constexpr int PerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            auto logger = provider.CreateLogger("Thread" + std::to_string(t));
            // The padding varies from line to line (i = 9 gives 1 + 333 % 300 = 34 characters), so
            // a torn or mixed line shows up as a wrong length.
            for (int i = 0; i < PerThread; ++i)
                logger->LogWarning("line {Index} {Padding}", i, std::string(static_cast<std::size_t>(1 + (i * 37) % 300), 'p'));
        });
    }
    for (auto& thread : threads) thread.join();

    const QRegularExpression format(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d\d:\d\d \[WRN\] Thread(\d): line (\d+) (p+)$)");
    std::vector<int> next(Threads, 0);
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Threads * PerThread));
    for (const auto& line : lines) {
        const auto m = format.match(QString::fromStdString(line));
        ASSERT_TRUE(m.hasMatch()) << line;
        const int t = m.captured(1).toInt();
        const int i = m.captured(2).toInt();
        // Lines of different threads may mix in any order, but each thread's own numbers must run
        // 0, 1, 2 and so on without a gap; next holds the number due for each thread.
        ASSERT_EQ(i, next[static_cast<std::size_t>(t)]++) << "thread " << t;
        ASSERT_EQ(m.captured(3).size(), 1 + (i * 37) % 300);
    }
}

TEST_F(FileLoggerTest, OneLoggerPerCategoryComparedCaseSensitively) {
    FileLoggerProvider provider(path, LogLevel::Warning, OneMiB);
    EXPECT_EQ(provider.CreateLogger("Lumo.A"), provider.CreateLogger("Lumo.A"));
    EXPECT_NE(provider.CreateLogger("Lumo.A"), provider.CreateLogger("lumo.a"));
}

TEST_F(FileLoggerTest, NothingIsWrittenAfterDisposal) {
    FileLoggerProvider provider(path, LogLevel::Warning, OneMiB);
    auto logger = provider.CreateLogger("C");
    logger->LogWarning("kept");
    // The caller still holds the logger after the disposal, so it has to stay callable and drop
    // messages quietly.
    provider.Dispose();
    logger->LogWarning("dropped");
    EXPECT_EQ(Lines(ReadFile(path)).size(), 1u);
    EXPECT_FALSE(logger->IsEnabled(LogLevel::Critical));
}

TEST_F(FileLoggerTest, WorksAsTheOnlyOutputOfTheLoggerFactory) {
    auto provider = std::make_shared<FileLoggerProvider>(path, LogLevel::Warning, OneMiB);
    Logging::LoggerFactory factory(LogLevel::Warning);
    factory.AddProvider(provider);
    auto logger = factory.CreateLogger("Orrivel.App");
    logger->LogInformation("not written");
    logger->LogWarning("Chart file {FilePath} could not be opened", "/c.orrivel");
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(TimestampLength), " [WRN] Orrivel.App: Chart file /c.orrivel could not be opened");
}
