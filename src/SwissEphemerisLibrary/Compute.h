#pragma once
// The ten Swiss Ephemeris functions the system calls, and nothing else of the library. Every other
// component reaches the library through these declarations, so the set of calls stays visible.
//
// The library keeps its state (data path, open files, topocentric observer) per thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Lumo::SwissEphemerisLibrary {

// A text buffer the library writes its error message into (at most 255 characters and a NUL).
class ErrorBuffer {
public:
    static constexpr std::size_t Capacity = 256;
    ErrorBuffer() { m_chars.fill('\0'); }
    char* Data() { return m_chars.data(); }
    // The library's message, up to the first NUL.
    std::string Text() const;
    void Clear() { m_chars[0] = '\0'; }
    bool IsEmpty() const { return m_chars[0] == '\0'; }

private:
    std::array<char, Capacity> m_chars;
};

struct UtcFields {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;
    std::int32_t Hour = 0;
    std::int32_t Minute = 0;
    double Seconds = 0.0;
};

namespace Flags {
inline constexpr std::int32_t SEFLG_SWIEPH = 2;
inline constexpr std::int32_t SEFLG_HELCTR = 8;
inline constexpr std::int32_t SEFLG_TRUEPOS = 16;
inline constexpr std::int32_t SEFLG_SPEED = 256;
inline constexpr std::int32_t SEFLG_NOGDEFL = 512;
inline constexpr std::int32_t SEFLG_NOABERR = 1024;
inline constexpr std::int32_t SEFLG_EQUATORIAL = 2048;
inline constexpr std::int32_t SEFLG_XYZ = 4096;
inline constexpr std::int32_t SEFLG_BARYCTR = 16384;
inline constexpr std::int32_t SEFLG_TOPOCTR = 32768;
inline constexpr std::int32_t SEFLG_SIDEREAL = 65536;
// Bits of the returned flags that tell which ephemeris actually answered.
inline constexpr std::int32_t SEFLG_JPLEPH = 1;
inline constexpr std::int32_t SEFLG_MOSEPH = 4;
} // namespace Flags

namespace Bodies {
inline constexpr std::int32_t SE_ECL_NUT = -1;
inline constexpr std::int32_t SE_SUN = 0;
inline constexpr std::int32_t SE_EARTH = 14;
} // namespace Bodies

inline constexpr std::int32_t SE_GREG_CAL = 1;

// Thin wrappers with the library's own names. Paths are passed unchanged (UTF-8 bytes).
struct Compute {
    static void swe_set_ephe_path(const std::string& path);
    static void swe_close();
    // Longitude and latitude in degrees (east and north positive), height in metres.
    static void swe_set_topo(double geolon, double geolat, double altitudeMetres);
    // True when this thread has changed a library setting that alters later results (the
    // topocentric observer, the only one this application sets after the data path) since its last
    // swe_close. Open files and the library's caches are not settings: they change no value.
    static bool SettingsChangedSinceClose() noexcept;
    static std::int32_t swe_calc_ut(double julianDayUt, std::int32_t body, std::int32_t flags,
                                    std::array<double, 6>& result, ErrorBuffer& error);
    static std::int32_t swe_houses_ex2(double julianDayUt, std::int32_t flags, double geolat, double geolon,
                                       std::int32_t houseSystem, std::array<double, 14>& cusps,
                                       std::array<double, 10>& ascmc, std::array<double, 14>& cuspSpeeds,
                                       std::array<double, 10>& ascmcSpeeds, ErrorBuffer& error);
    static std::int32_t swe_utc_to_jd(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                      std::int32_t minute, double seconds, std::int32_t calendar,
                                      std::array<double, 2>& julianDays, ErrorBuffer& error);
    static UtcFields swe_jdut1_to_utc(double julianDayUt, std::int32_t calendar);
    static UtcFields swe_utc_time_zone(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                       std::int32_t minute, double seconds, double offsetHours);
    static double swe_deltat_ex(double julianDayUt, std::int32_t flags, ErrorBuffer& error);
    static std::int32_t swe_get_ayanamsa_ex_ut(double julianDayUt, std::int32_t flags, double& ayanamsa,
                                               ErrorBuffer& error);
};

} // namespace Lumo::SwissEphemerisLibrary
