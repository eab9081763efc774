#include "SwissEphemeris/Ephemeris.h"

#include <cstdlib>

#include "SwissEphemeris/EphemerisNotInitializedException.h"
#include "SwissEphemeris/EphemerisRange.h"
#include "SwissEphemeris/EphemerisRangeException.h"

#include <unistd.h>

#include <mutex>

namespace Lumo::SwissEphemeris {

using SwissEphemerisLibrary::Compute;
using SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = SwissEphemerisLibrary::Flags;

namespace {
// Never destroyed: pool workers still resetting their library state while the process exits read
// them after static destruction has begun.
std::mutex& DataPathMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
std::optional<std::string>& StoredDataPath() {
    static auto* path = new std::optional<std::string>;
    return *path;
}

thread_local bool t_initialized = false;

// A folder the library can be given that never holds a file: /dev/null is not a directory, so
// every file the library looks for in it fails to open and it computes from the Moshier
// ephemeris, as the data check then reports.
constexpr const char* NoDataFolder = "/dev/null";

void SetPathOnThisThread(const std::string& path) {
    Compute::swe_set_ephe_path(Ephemeris::CanPassDataPath(path) ? path : std::string(NoDataFolder));
    t_initialized = true;
}
} // namespace

void Ephemeris::Initialize(const std::string& dataPath) {
    // The library prefers the environment variable SE_EPHE_PATH over the folder it is given, so a
    // stray variable would silently switch every calculation to other files than the ones checked
    // at start-up. Initialisation runs once, before any worker thread starts.
    ::unsetenv("SE_EPHE_PATH");
    {
        std::lock_guard lock(DataPathMutex());
        StoredDataPath() = dataPath;
    }
    SetPathOnThisThread(dataPath);
}

void Ephemeris::InitializeThread() {
    std::optional<std::string> path = DataPath();
    if (!path) return;
    SetPathOnThisThread(*path);
}

void Ephemeris::ResetThread() {
    CloseThread();
    InitializeThread();
}

void Ephemeris::CloseThread() {
    Compute::swe_close();
    t_initialized = false;
}

void Ephemeris::EnsureThreadInitialized() {
    if (t_initialized) return;
    throw EphemerisNotInitializedException(
        "Swiss Ephemeris has no data path on this thread (managed thread " + std::to_string(CurrentThreadId()) +
        "), so a calculation here would silently return positions from the built-in Moshier ephemeris instead of "
        "the data files. Initialise the thread first: run the work inside SwissEphemerisThreadPool.RunAsync, or "
        "call Ephemeris.Initialize on this thread. A test that awaits and then samples the ephemeris itself "
        "resumes on a continuation thread that has neither.");
}

bool Ephemeris::IsThreadInitialized() { return t_initialized; }

std::optional<std::string> Ephemeris::DataPath() {
    std::lock_guard lock(DataPathMutex());
    return StoredDataPath();
}

ErrorBuffer& Ephemeris::ErrDesc() {
    thread_local ErrorBuffer buffer;
    return buffer;
}

std::exception_ptr Ephemeris::DescribeCalculationFailure(std::int32_t body, double julianDayUt,
                                                         std::int32_t bodyFlags) {
    std::string libraryText = ErrDesc().Text();
    ErrDesc().Clear();
    ErrorBuffer deltaTError;
    const double julianDayTt = julianDayUt + Compute::swe_deltat_ex(julianDayUt, bodyFlags, deltaTError);
    std::string rangeMessage;
    if (EphemerisRange::TryDescribe(body, julianDayTt, rangeMessage)) {
        return std::make_exception_ptr(EphemerisRangeException(std::move(rangeMessage)));
    }
    return std::make_exception_ptr(Exception(std::move(libraryText)));
}

bool Ephemeris::CanPassDataPath(std::string_view path) {
    return !path.empty() && path.size() <= MaxDataPathLength && path.find_first_of(std::string_view(":;\0", 3)) ==
                                                                     std::string_view::npos;
}

bool Ephemeris::CameFromMoshier(std::int32_t returnedFlags) {
    return (returnedFlags & Flags::SEFLG_MOSEPH) != 0 || (returnedFlags & Flags::SEFLG_SWIEPH) == 0;
}

long Ephemeris::CurrentThreadId() { return static_cast<long>(::gettid()); }

} // namespace Lumo::SwissEphemeris
