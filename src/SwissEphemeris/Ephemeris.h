#pragma once
// The per-thread discipline kept around the Swiss Ephemeris. The library keeps its state (data
// path, open files, topocentric observer) per thread, so every thread that calculates must set
// the data path first; without it the library silently answers from its built-in Moshier
// ephemeris instead of the data files.
#include "SwissEphemerisLibrary/Compute.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris {

class Ephemeris {
public:
    // The longest data folder the library takes as given (in bytes): its path buffer holds 255
    // bytes, and it keeps 13 of them for "/" and a file name. A longer path is silently replaced
    // by the library's compiled-in search path.
    static constexpr std::size_t MaxDataPathLength = 256 - 1 - 13;

    // Stores the data folder for all threads (UTF-8 bytes, handed to the library unchanged), sets
    // it on the calling thread and marks the calling thread initialised. Called at start-up on the
    // UI thread, so that thread may calculate too.
    static void Initialize(const std::string& dataPath);
    // With a stored data folder: sets it on the calling thread and marks the thread initialised.
    // Without one: does nothing.
    static void InitializeThread();
    // Drops the calling thread's library state (open files, topocentric observer, caches) and then
    // does what InitializeThread does.
    static void ResetThread();
    // Closes the calling thread's library state and marks the thread uninitialised.
    static void CloseThread();

    // Returns when the calling thread has its data path; otherwise throws
    // EphemerisNotInitializedException. Every calculation that reaches the library through a body,
    // house or ayanamsa call checks this first.
    static void EnsureThreadInitialized();
    static bool IsThreadInitialized();

    // The stored data folder, absent until Initialize.
    static std::optional<std::string> DataPath();

    // The calling thread's error buffer for body, house, obliquity and ayanamsa calls.
    static SwissEphemerisLibrary::ErrorBuffer& ErrDesc();

    // Builds the exception for a failed body calculation at `julianDayUt` (Julian day, UT): takes
    // and clears the thread's error text, converts the moment to Terrestrial Time with the
    // library's delta T (using `bodyFlags`, the ephemeris' body flags) and gives an
    // EphemerisRangeException when the body's ephemeris does not cover that moment, else a general
    // exception with the library's text.
    static std::exception_ptr DescribeCalculationFailure(std::int32_t body, double julianDayUt,
                                                         std::int32_t bodyFlags);

    // Whether the library can be handed this folder exactly as it is. It cannot take a path that
    // is empty, longer than MaxDataPathLength, or that holds a NUL, ':' or ';' (the library reads
    // ':' and ';' as separators of a folder list). Such a folder counts as holding no data files.
    static bool CanPassDataPath(std::string_view path);

    // Whether a successful swe_calc_ut answered from the built-in Moshier ephemeris rather than
    // the data files (`returnedFlags` is its non-negative result). The library falls back silently
    // when a data file is missing; its returned flags are the only sign.
    static bool CameFromMoshier(std::int32_t returnedFlags);

    // The number by which the refusal message names the calling thread (the kernel's thread id).
    static long CurrentThreadId();
};

} // namespace Lumo::SwissEphemeris
