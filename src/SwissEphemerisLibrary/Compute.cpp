#include "SwissEphemerisLibrary/Compute.h"

#include <swephexp.h>

#include <cmath>
#include <cstdio>

namespace Lumo::SwissEphemerisLibrary {

std::string ErrorBuffer::Text() const {
    std::size_t n = 0;
    while (n < Capacity && m_chars[n] != '\0') ++n;
    return std::string(m_chars.data(), n);
}

void Compute::swe_set_ephe_path(const std::string& path) { ::swe_set_ephe_path(path.c_str()); }

namespace {
// Whether this thread's library state holds a setting since its last swe_close.
thread_local bool t_settingsChanged = false;
} // namespace

void Compute::swe_close() {
    ::swe_close();
    t_settingsChanged = false;
}

void Compute::swe_set_topo(double geolon, double geolat, double altitudeMetres) {
    // Noted first, so that even a call that fails half way counts as a change.
    t_settingsChanged = true;
    ::swe_set_topo(geolon, geolat, altitudeMetres);
}

bool Compute::SettingsChangedSinceClose() noexcept { return t_settingsChanged; }

std::int32_t Compute::swe_calc_ut(double jd, std::int32_t body, std::int32_t flags, std::array<double, 6>& result,
                                  ErrorBuffer& error) {
    return ::swe_calc_ut(jd, body, flags, result.data(), error.Data());
}

std::int32_t Compute::swe_houses_ex2(double jd, std::int32_t flags, double geolat, double geolon,
                                     std::int32_t houseSystem, std::array<double, 14>& cusps,
                                     std::array<double, 10>& ascmc, std::array<double, 14>& cuspSpeeds,
                                     std::array<double, 10>& ascmcSpeeds, ErrorBuffer& error) {
    return ::swe_houses_ex2(jd, flags, geolat, geolon, houseSystem, cusps.data(), ascmc.data(), cuspSpeeds.data(),
                            ascmcSpeeds.data(), error.Data());
}

std::int32_t Compute::swe_utc_to_jd(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                    std::int32_t minute, double seconds, std::int32_t calendar,
                                    std::array<double, 2>& julianDays, ErrorBuffer& error) {
    // The library prints a refused time with "%.2f" into its 256-character message buffer, so a
    // seconds value near the double range (1e300 has 300 digits) would overrun it. Such a value is
    // refused by the library anyway: let it check the date with a harmless out-of-range second,
    // then write its time message ourselves, bounded.
    if (!std::isnan(seconds) && !(std::fabs(seconds) < 1.0e100)) {
        const std::int32_t result =
            ::swe_utc_to_jd(year, month, day, hour, minute, -1.0, calendar, julianDays.data(), error.Data());
        if (result >= 0) return result; // cannot happen: -1 s is always refused
        if (error.Text().rfind("invalid time:", 0) == 0) {
            const int written =
                std::snprintf(error.Data(), ErrorBuffer::Capacity, "invalid time: %d:%d:%.2g", hour, minute, seconds);
            if (written < 0) error.Clear();
        }
        return result;
    }
    return ::swe_utc_to_jd(year, month, day, hour, minute, seconds, calendar, julianDays.data(), error.Data());
}

UtcFields Compute::swe_jdut1_to_utc(double jd, std::int32_t calendar) {
    UtcFields f;
    ::swe_jdut1_to_utc(jd, calendar, &f.Year, &f.Month, &f.Day, &f.Hour, &f.Minute, &f.Seconds);
    return f;
}

UtcFields Compute::swe_utc_time_zone(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                     std::int32_t minute, double seconds, double offsetHours) {
    UtcFields f;
    ::swe_utc_time_zone(year, month, day, hour, minute, seconds, offsetHours, &f.Year, &f.Month, &f.Day, &f.Hour,
                        &f.Minute, &f.Seconds);
    return f;
}

double Compute::swe_deltat_ex(double jd, std::int32_t flags, ErrorBuffer& error) {
    return ::swe_deltat_ex(jd, flags, error.Data());
}

std::int32_t Compute::swe_get_ayanamsa_ex_ut(double jd, std::int32_t flags, double& ayanamsa, ErrorBuffer& error) {
    return ::swe_get_ayanamsa_ex_ut(jd, flags, &ayanamsa, error.Data());
}

} // namespace Lumo::SwissEphemerisLibrary
