#pragma once
// Coordinates to IANA time zone, from the time-zone boundary data (the comprehensive dataset of the npm
// package geo-tz, built from OpenStreetMap by timezone-boundary-builder, ODbL). The data lives in the folder
// "GeoTimeZone" beside the executable: "timezones.geojson.index.json", a quadtree over the globe whose cells
// name their zones outright or point into "timezones.geojson.geo.dat", where each cell's exact boundaries
// are stored as geobuf.
//
// A place inside a zone's boundary gets that zone (the first listed where boundaries overlap); a place
// outside every boundary (open sea) gets the nautical zone of its longitude, "Etc/GMT-N" east of Greenwich
// and "Etc/GMT+N" west of it (POSIX signs: Etc/GMT-10 is ten hours ahead of UTC).
//
// The data is read on first use; cells are decoded when first needed and kept. When the data is missing or
// damaged, every lookup throws an exception that says so (Lumo::FileNotFoundException,
// Lumo::FormatException), and nothing else is affected.
#include "GeoTimeZone/ITimeZoneLookup.h"

#include <filesystem>
#include <memory>

namespace Lumo::GeoTimeZone {

class TimeZoneLookup final : public ITimeZoneLookup {
public:
    static constexpr const char* IndexFileName = "timezones.geojson.index.json";
    static constexpr const char* BoundaryFileName = "timezones.geojson.geo.dat";

    // Reads the data from DefaultDataDirectory().
    TimeZoneLookup();
    explicit TimeZoneLookup(std::filesystem::path dataDirectory);
    ~TimeZoneLookup() override;
    TimeZoneLookup(const TimeZoneLookup&) = delete;
    TimeZoneLookup& operator=(const TimeZoneLookup&) = delete;

    // The folder "GeoTimeZone" beside the running executable.
    static std::filesystem::path DefaultDataDirectory();
    const std::filesystem::path& DataDirectory() const;

    std::string GetTimeZoneId(double latitude, double longitude) const override;

    // The nautical zone of a longitude (degrees east), used for places outside every boundary: 15-degree
    // bands centred on multiples of 15 degrees; on a band edge the eastern band wins, and +/-180 gives
    // "Etc/GMT+12".
    static std::string TimeZoneAtSea(double longitude);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Lumo::GeoTimeZone
