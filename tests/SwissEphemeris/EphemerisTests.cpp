/*
 * Exercises the per-thread state of the Swiss Ephemeris library and the checks built around it.
 * Most tests start a fresh thread, give it a data path, compute one position and close the thread
 * again; the returned flags then tell whether the data files or the built-in Moshier ephemeris
 * supplied the result. The data check is compared with what the library really does on the same
 * folder, and the range table with the bounds in the library's own error text. Further tests turn
 * failed calculations into exceptions. The stored data path is shared by the tests, so their
 * fixture restores it before and after each one.
 */
#include "SharedTestValues.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisDataCheck.h"
#include "SwissEphemeris/EphemerisNotInitializedException.h"
#include "SwissEphemeris/EphemerisRange.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <latch>
#include <thread>

using namespace Lumo;
using namespace Lumo::SwissEphemeris;
using SwissEphemerisLibrary::Compute;
using SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = SwissEphemerisLibrary::Flags;

namespace {
constexpr std::int32_t Chiron = 15;
constexpr std::int32_t Pholus = 16;
// Asks for the data files explicitly. The library can still answer from Moshier, which is why the
// tests examine the flags it returns and not the ones they passed.
constexpr std::int32_t PositionFlags = Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED;

// Tests here store other data paths; later tests find the real folder stored again.
class EphemerisTest : public ::testing::Test {
protected:
    void SetUp() override { StoreRealDataPath(); }
    void TearDown() override { StoreRealDataPath(); }
    // Initialize also stores the path for later InitializeThread calls, which take no argument.
    // Running it on a short-lived thread changes that stored path without leaving library state on
    // the test's own thread.
    static void StoreRealDataPath() {
        OnFreshThread([] {
            Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
            Ephemeris::CloseThread();
        });
    }
};

// The returned flags of a Moon position at J2000 on a thread initialised with `dataPath`.
std::int32_t MoonFlagsWithDataPath(const std::string& dataPath) {
    // The initial -1 counts as an error, so callers that check for a value of at least 0 also
    // notice a calculation that never ran.
    std::int32_t flags = -1;
    OnFreshThread([&] {
        Ephemeris::Initialize(dataPath);
        std::array<double, 6> xx{};
        flags = Compute::swe_calc_ut(J2000, Moon, PositionFlags, xx, Ephemeris::ErrDesc());
        Ephemeris::CloseThread();
    });
    return flags;
}

// A folder `name` inside `parent` holding links to the 18 core files.
std::filesystem::path CopyOfCoreFiles(const std::filesystem::path& parent, const std::string& name) {
    // Links keep this quick and still let the library open each file under the new folder's path,
    // which is what the tests vary.
    const std::filesystem::path folder = parent / name;
    std::filesystem::create_directories(folder);
    for (const std::string& file : EphemerisDataCheck::CoreFileNames()) {
        std::filesystem::create_symlink(TestSupport::EphemeridesDir() / file, folder / file);
    }
    return folder;
}
} // namespace

TEST_F(EphemerisTest, ThreadWithoutDataPathIsRefusedWithTheCause) {
    OnFreshThread([] {
        EXPECT_FALSE(Ephemeris::IsThreadInitialized());
        // Built inside the lambda because the message contains the id of the thread that was
        // refused, and gettid must run on that same thread.
        const std::string expected =
            "Swiss Ephemeris has no data path on this thread (managed thread " +
            std::to_string(static_cast<long>(::gettid())) +
            "), so a calculation here would silently return positions from the built-in Moshier ephemeris instead "
            "of the data files. Initialise the thread first: run the work inside SwissEphemerisThreadPool.RunAsync, "
            "or call Ephemeris.Initialize on this thread. A test that awaits and then samples the ephemeris itself "
            "resumes on a continuation thread that has neither.";
        // Caught by hand instead of with EXPECT_THROW, since the whole text is compared and not
        // just the type.
        try {
            Ephemeris::EnsureThreadInitialized();
            ADD_FAILURE() << "a thread without data path was accepted";
        } catch (const EphemerisNotInitializedException& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        // Goes through the full life of a thread: refused, initialised, accepted, closed and
        // refused again. The last step shows that CloseThread clears the mark as well as the
        // library's state.
        Ephemeris::InitializeThread();
        EXPECT_NO_THROW(Ephemeris::EnsureThreadInitialized());
        Ephemeris::CloseThread();
        EXPECT_THROW(Ephemeris::EnsureThreadInitialized(), EphemerisNotInitializedException);
    });
}

TEST_F(EphemerisTest, ResetKeepsTheThreadInitialisedAndDropsTheObserver) {
    OnFreshThread([] {
        Ephemeris::InitializeThread();
        Compute::swe_set_topo(10.0, 50.0, 0.0);
        std::array<double, 6> xx{};
        // The same topocentric request is made before and after the reset. Its success beforehand
        // proves that the later refusal comes from the lost observer and not from the request.
        const auto topocentric = PositionFlags | Flags::SEFLG_TOPOCTR;
        ASSERT_GE(Compute::swe_calc_ut(J2000, Moon, topocentric, xx, Ephemeris::ErrDesc()), 0);
        Ephemeris::ResetThread();
        EXPECT_TRUE(Ephemeris::IsThreadInitialized());
        // Without an observer the library refuses a topocentric position.
        EXPECT_LT(Compute::swe_calc_ut(J2000, Moon, topocentric, xx, Ephemeris::ErrDesc()), 0);
        Ephemeris::ErrDesc().Clear();
        Ephemeris::CloseThread();
    });
}

TEST_F(EphemerisTest, ThreadsKeepTheirOwnDataPath) {
    TestSupport::TempDir empty;
    // Both threads wait here until each has set its path. If the path were shared, the later
    // Initialize would already have replaced the earlier one, and both results would come from the
    // same source.
    std::latch bothSet(2);
    std::int32_t withFiles = -1;
    std::int32_t withoutFiles = -1;
    auto calculate = [&](const std::string& path, std::int32_t& flags) {
        Ephemeris::Initialize(path);
        bothSet.arrive_and_wait();
        std::array<double, 6> xx{};
        ErrorBuffer error;
        flags = Compute::swe_calc_ut(J2000, Moon, PositionFlags, xx, error);
        Ephemeris::CloseThread();
    };
    std::thread a([&] { calculate(TestSupport::EphemeridesDir().string(), withFiles); });
    std::thread b([&] { calculate(empty.Path().string(), withoutFiles); });
    a.join();
    b.join();
    ASSERT_GE(withFiles, 0);
    ASSERT_GE(withoutFiles, 0);
    EXPECT_TRUE(withFiles & Flags::SEFLG_SWIEPH);
    EXPECT_FALSE(Ephemeris::CameFromMoshier(withFiles));
    EXPECT_TRUE(withoutFiles & Flags::SEFLG_MOSEPH);
    EXPECT_TRUE(Ephemeris::CameFromMoshier(withoutFiles));
}

// The data check and the library must agree on every folder: a folder the library cannot be
// given unchanged would otherwise pass the check while the library reads elsewhere.
struct DataPathCase {
    // MakeFolder runs inside the test, because the temporary folder does not exist yet when the
    // parameters are listed. FilesUsed is the answer expected from both the check and the library.
    const char* Name;
    std::function<std::string(const std::filesystem::path& temp)> MakeFolder;
    bool FilesUsed;
};
// GoogleTest calls this to show a parameter; without it the struct would be printed as raw bytes.
void PrintTo(const DataPathCase& c, std::ostream* os) { *os << c.Name; }

// Inherits from EphemerisTest so that the real data path is stored again after a case has set an
// unusual one.
class DataPathTest : public EphemerisTest, public ::testing::WithParamInterface<DataPathCase> {};

TEST_P(DataPathTest, CheckAndLibraryAgree) {
    TestSupport::TempDir temp;
    const std::string folder = GetParam().MakeFolder(temp.Path());
    const EphemerisDataCheck check = EphemerisDataCheck::Of(folder);
    const std::int32_t flags = MoonFlagsWithDataPath(folder);
    ASSERT_GE(flags, 0);
    if (GetParam().FilesUsed) {
        EXPECT_TRUE(check.IsComplete()) << check.ToString();
        EXPECT_FALSE(Ephemeris::CameFromMoshier(flags));
    } else {
        // Every core file must be reported missing, even where the folder does hold the links, as
        // in the colon and length cases. What counts is whether the library can reach them by this
        // path.
        EXPECT_EQ(*check.MissingCoreFiles(), EphemerisDataCheck::CoreFileNames());
        EXPECT_TRUE(Ephemeris::CameFromMoshier(flags)) << "the library read data from somewhere else";
    }
}

namespace {
// A folder holding the core files whose whole path is `length` bytes long.
std::string FolderOfLength(const std::filesystem::path& temp, std::size_t length) {
    // The 1 stands for the separator. With a temporary path of 20 bytes and a length of 242 the
    // name gets 221 letters: 20 + 1 + 221 = 242. The temporary path must be shorter than the
    // wanted length, or the unsigned subtraction wraps.
    const std::size_t nameLength = length - temp.string().size() - 1;
    return CopyOfCoreFiles(temp, std::string(nameLength, 'e')).string();
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Folders, DataPathTest,
    ::testing::Values(
        DataPathCase{"NonAsciiName",
                     [](const std::filesystem::path& t) {
                         // The folder name mixes a space with multi-byte UTF-8 characters, and the
                         // path must reach the library byte for byte.
                         return CopyOfCoreFiles(t, "\xC3\x89ph\xC3\xA9m\xC3\xA9rides \xE6\x98\x9F").string();
                     },
                     true},
        DataPathCase{"LongestPassablePath", [](const std::filesystem::path& t) { return FolderOfLength(t, 242); },
                     true},
        // Too long: the library would silently switch to its compiled-in search path.
        DataPathCase{"OneByteTooLong", [](const std::filesystem::path& t) { return FolderOfLength(t, 243); }, false},
        // ':' and ';' separate a folder list for the library: "a:b" would be read as "a" and "b".
        DataPathCase{"Colon",
                     [](const std::filesystem::path& t) {
                         // Folder "a" is filled too. If the path were split at the colon, the
                         // library would find real files in "a", and the Moshier check would
                         // expose it.
                         CopyOfCoreFiles(t, "a");
                         return CopyOfCoreFiles(t, "a:b").string();
                     },
                     false},
        DataPathCase{"Semicolon",
                     [](const std::filesystem::path& t) {
                         CopyOfCoreFiles(t, "a");
                         return CopyOfCoreFiles(t, "a;b").string();
                     },
                     false},
        // The library would stop reading at the NUL.
        DataPathCase{"EmbeddedNul",
                     [](const std::filesystem::path& t) {
                         // The NUL is added through the string constructor because appending a
                         // literal would stop at it. Folder "a" is complete, so a path cut off at
                         // the NUL would lead to usable files and fail the case.
                         return CopyOfCoreFiles(t, "a").string() + std::string(1, '\0') + "b";
                     },
                     false},
        DataPathCase{"Empty", [](const std::filesystem::path&) { return std::string(); }, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The bounds of the range table are those the library itself names when it refuses a centaur.
TEST_F(EphemerisTest, RangeTableMatchesTheBoundsTheLibraryStates) {
    for (std::int32_t body : {Chiron, Pholus}) {
        SCOPED_TRACE(body);
        std::string libraryText;
        OnFreshThread([&] {
            Ephemeris::InitializeThread();
            std::array<double, 6> xx{};
            // Day 100000 lies before both spans, so the library must refuse and state its limits.
            ASSERT_LT(Compute::swe_calc_ut(1.0e5, body, PositionFlags, xx, Ephemeris::ErrDesc()), 0);
            libraryText = Ephemeris::ErrDesc().Text();
            Ephemeris::ErrDesc().Clear();
            Ephemeris::CloseThread();
        });
        // "... is restricted to JD <first> - JD <last>"
        const std::size_t firstAt = libraryText.find("JD ");
        const std::size_t lastAt = libraryText.find("JD ", firstAt + 1);
        // One check covers both searches: if the first finds nothing, firstAt + 1 wraps to 0 and
        // the second search fails as well.
        ASSERT_NE(lastAt, std::string::npos) << libraryText;
        // stod stops at the first character that cannot belong to the number, so the rest of the
        // sentence does no harm.
        const double first = std::stod(libraryText.substr(firstAt + 3));
        const double last = std::stod(libraryText.substr(lastAt + 3));
        std::string message;
        EXPECT_FALSE(EphemerisRange::TryDescribe(body, first, message));
        EXPECT_FALSE(EphemerisRange::TryDescribe(body, last, message));
        // 1e-6 day is about 0.09 second, small enough to pin the bound and still well above the
        // rounding of a double at this size.
        EXPECT_TRUE(EphemerisRange::TryDescribe(body, first - 1e-6, message));
        EXPECT_TRUE(EphemerisRange::TryDescribe(body, last + 1e-6, message));
    }
}

struct FailureCase {
    const char* Name;
    std::int32_t Body;
    double JulianDayUt;
    const char* RangeMessage; // null: the library's own text is kept
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }

// Each case makes the library fail first and then checks what DescribeCalculationFailure makes of
// the text left behind.
class CalculationFailureTest : public EphemerisTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CalculationFailureTest, BecomesTheRightException) {
    const FailureCase& c = GetParam();
    OnFreshThread([&] {
        Ephemeris::InitializeThread();
        std::array<double, 6> xx{};
        ASSERT_LT(Compute::swe_calc_ut(c.JulianDayUt, c.Body, PositionFlags, xx, Ephemeris::ErrDesc()), 0);
        // Copied before the call below, which empties the buffer. The copy is what the message
        // must equal when the library's own text is kept.
        const std::string libraryText = Ephemeris::ErrDesc().Text();
        ASSERT_FALSE(libraryText.empty());
        const std::exception_ptr failure = Ephemeris::DescribeCalculationFailure(c.Body, c.JulianDayUt, PositionFlags);
        EXPECT_TRUE(Ephemeris::ErrDesc().IsEmpty()) << "the next failure would start from this text";
        try {
            std::rethrow_exception(failure);
        } catch (const EphemerisRangeException& e) {
            ASSERT_NE(c.RangeMessage, nullptr) << "unexpected range message: " << e.Message();
            EXPECT_EQ(e.Message(), c.RangeMessage);
        } catch (const Exception& e) {
            EXPECT_EQ(c.RangeMessage, nullptr) << "expected a range message, got: " << e.Message();
            // The type name must be exactly "Exception", so a more specific type does not pass for
            // the plain one.
            EXPECT_STREQ(e.TypeName(), "Exception");
            EXPECT_EQ(e.Message(), libraryText);
        }
        Ephemeris::CloseThread();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, CalculationFailureTest,
    ::testing::Values(
        // About AD 673 (UT); delta T of about an hour keeps Terrestrial Time before the first day.
        FailureCase{"ChironBeforeItsRange", Chiron, 1967000.0, "Chiron's ephemeris begins on Jan 4, 675."},
        FailureCase{"ChironAfterItsRange", Chiron, 3419500.0, "Chiron's ephemeris ends on Jan 1, 4650."},
        FailureCase{"PholusBeforeItsRange", Pholus, 600000.0, "Pholus's ephemeris begins on Dec 8, 2960 BCE."},
        FailureCase{"PholusAfterItsRange", Pholus, 4390700.0, "Pholus's ephemeris ends on Jan 1, 7309."},
        // An asteroid without a data file: the library's text names the missing file.
        FailureCase{"OtherBody", 10000 + 99999, J2000, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// A stray SE_EPHE_PATH pointing at a folder without data must not take the place of the checked folder.
TEST_F(EphemerisTest, EnvironmentVariableDoesNotOverrideTheDataFolder) {
    TestSupport::TempDir empty;
    ::setenv("SE_EPHE_PATH", empty.Path().c_str(), 1);
    const std::int32_t flags = MoonFlagsWithDataPath(TestSupport::EphemeridesDir().string());
    // Read after the calculation and before the variable is removed below. A null here means that
    // initialising the thread cleared it; read later, it would be null in any case. The removal
    // comes before the assertions, so a failing one cannot leave the variable set for later tests.
    const char* left = std::getenv("SE_EPHE_PATH");
    ::unsetenv("SE_EPHE_PATH");
    ASSERT_GE(flags, 0);
    EXPECT_FALSE(Ephemeris::CameFromMoshier(flags));
    EXPECT_EQ(left, nullptr);
}
