/*
 * Finds the time zone of a coordinate by loading the quadtree index on first use, asking it where
 * the point falls, and testing exact boundaries where the index only names a cell. GetTimeZoneId
 * drives this: Load yields the shared dataset, CellFeatures reads and decodes one cell's bytes,
 * and TimeZoneAtSea answers when no boundary holds the point. The dataset does not change once
 * published; only the cell cache grows, under its own mutex. Load has to come before CellFeatures
 * because it sizes that cache.
 */
#include "GeoTimeZone/TimeZoneLookup.h"

#include "Common/Exceptions.h"
#include "GeoTimeZone/GeobufDecoder.h"
#include "GeoTimeZone/TimeZoneIndex.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <system_error>

namespace Lumo::GeoTimeZone {

namespace {

using Features = std::vector<ZoneFeature>;

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Adds the file's name and the remedy to a low-level fault; the original exception, if there is
// one, travels along as the inner one.
[[noreturn]] void ThrowCorrupt(const std::filesystem::path& file, const std::string& detail,
                               std::exception_ptr inner = nullptr) {
    throw FormatException("The time-zone boundary data is damaged: " + Quoted(file) + ": " + detail +
                              ". Run tools/setup.sh to fetch it again.",
                          std::move(inner));
}

// The error_code overload does not throw on a file system error, so a path that cannot be examined
// is reported as missing too.
std::filesystem::path RequireFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw FileNotFoundException("The time-zone boundary data is missing: " + Quoted(path) +
                                    " was not found. Run tools/setup.sh to fetch it.");
    return path;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // A failed open or seek makes tellg return -1, and the resize is then skipped.
        if (size >= 0) {
            text.resize(static_cast<std::size_t>(size));
            in.read(text.data(), size);
        }
    }
    // One test covers opening, seeking and reading, since a short read also sets the stream's fail
    // state.
    if (!in) throw IOException("Could not read the time-zone boundary data " + Quoted(path) + ".");
    return text;
}

} // namespace

// Load takes LoadMutex and then CacheMutex, while CellFeatures takes CacheMutex alone; keep that
// order so the two cannot deadlock.
struct TimeZoneLookup::Impl {
    struct Dataset {
        TimeZoneIndex Index;
        std::filesystem::path BoundaryFile;
    };

    std::filesystem::path Directory;

    std::mutex LoadMutex;
    std::shared_ptr<const Dataset> Data;
    std::exception_ptr LoadError;

    std::mutex CacheMutex;
    // One slot per cell number of the index, null until that cell has been decoded.
    std::vector<std::shared_ptr<const Features>> CellCache;

    // Reads the index once; a failure is kept and reported again by every later lookup.
    std::shared_ptr<const Dataset> Load() {
        // Held for the whole load, so threads making the first lookups together wait for one read
        // instead of each parsing the index.
        std::lock_guard lock(LoadMutex);
        if (Data) return Data;
        if (LoadError) std::rethrow_exception(LoadError);
        try {
            const auto indexPath = RequireFile(Directory / IndexFileName);
            const auto boundaryPath = RequireFile(Directory / BoundaryFileName);
            auto data = std::make_shared<Dataset>();
            try {
                data->Index = TimeZoneIndex::Parse(ReadWholeFile(indexPath));
            } catch (const FormatException& e) {
                ThrowCorrupt(indexPath, e.Message(), std::current_exception());
            }
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(boundaryPath, ec);
            if (ec) throw IOException("Could not read the time-zone boundary data " + Quoted(boundaryPath) + ".");
            // Checking the length here reports a truncated file at the first lookup, not only when
            // a point happens to fall in a cell beyond its end.
            if (size < data->Index.BoundaryBytesNeeded())
                ThrowCorrupt(boundaryPath, "the file is truncated (" + std::to_string(size) + " bytes, the index needs " +
                                               std::to_string(data->Index.BoundaryBytesNeeded()) + ")");
            data->BoundaryFile = boundaryPath;
            {
                std::lock_guard cacheLock(CacheMutex);
                // The slots must exist before Data is set, because CellFeatures indexes the cache
                // without a range check.
                CellCache.assign(data->Index.Cells().size(), nullptr);
            }
            Data = std::move(data);
            return Data;
        } catch (...) {
            // Read errors are kept as well as damage, so putting the files right afterwards helps
            // only a new TimeZoneLookup.
            LoadError = std::current_exception();
            throw;
        }
    }

    // Returns the decoded boundaries of a cell, whose number must come from this dataset's index.
    // Unlike a failed Load, a failure here is not kept: the slot stays null and the next lookup in
    // that cell reads the file again.
    std::shared_ptr<const Features> CellFeatures(const Dataset& data, std::uint32_t cell) {
        {
            std::lock_guard lock(CacheMutex);
            if (CellCache[cell]) return CellCache[cell];
        }
        // Decode outside the lock; should two threads race for one cell, the first result is kept.
        const auto [position, length] = data.Index.Cells()[cell];
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        std::ifstream in(data.BoundaryFile, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(position));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        // A failed open or seek leaves the stream failed, and the read then does nothing, so this
        // test catches those cases too.
        if (!in || in.gcount() != static_cast<std::streamsize>(length))
            throw IOException("Could not read the time-zone boundary data " + Quoted(data.BoundaryFile) + " (bytes " +
                              std::to_string(position) + " to " + std::to_string(position + length) + ").");
        std::shared_ptr<const Features> features;
        try {
            features = std::make_shared<const Features>(DecodeZoneFeatures(bytes));
        } catch (const FormatException& e) {
            ThrowCorrupt(data.BoundaryFile, "the boundaries at byte " + std::to_string(position) + " cannot be read (" +
                                                e.Message() + ")",
                         std::current_exception());
        }
        std::lock_guard lock(CacheMutex);
        if (!CellCache[cell]) CellCache[cell] = std::move(features);
        return CellCache[cell];
    }
};

TimeZoneLookup::TimeZoneLookup() : TimeZoneLookup(DefaultDataDirectory()) {}

TimeZoneLookup::TimeZoneLookup(std::filesystem::path dataDirectory) : m_impl(std::make_unique<Impl>()) {
    m_impl->Directory = std::move(dataDirectory);
}

TimeZoneLookup::~TimeZoneLookup() = default;

std::filesystem::path TimeZoneLookup::DefaultDataDirectory() {
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without /proc the data is looked for in the working folder, and reported missing there if absent.
    return (ec ? std::filesystem::current_path(ec) : executable.parent_path()) / "GeoTimeZone";
}

const std::filesystem::path& TimeZoneLookup::DataDirectory() const { return m_impl->Directory; }

std::string TimeZoneLookup::TimeZoneAtSea(double longitude) {
    // Both signs name the same meridian, but the formula would split them: 180 gives 12 and
    // "Etc/GMT-12", -180 gives -12 and "Etc/GMT+12".
    if (longitude == 180 || longitude == -180) return "Etc/GMT+12";
    // Shifting by half a band makes floor pick the band: 10 gives floor(17.5 / 15) = 1, so
    // "Etc/GMT-1"; -7.5 gives 0, so "Etc/GMT"; -20 gives floor(-12.5 / 15) = -1, so "Etc/GMT+1".
    const auto hours = static_cast<int>(std::floor((longitude + 7.5) / 15));
    if (hours == 0) return "Etc/GMT";
    // POSIX-style names: the sign is the opposite of the offset from UTC.
    return hours > 0 ? "Etc/GMT-" + std::to_string(hours) : "Etc/GMT+" + std::to_string(-hours);
}

std::string TimeZoneLookup::GetTimeZoneId(double latitude, double longitude) const {
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(latitude >= -90 && latitude <= 90))
        throw ArgumentOutOfRangeException("Latitude must be between -90 and 90 degrees.", "latitude");
    if (!(longitude >= -180 && longitude <= 180))
        throw ArgumentOutOfRangeException("Longitude must be between -180 and 180 degrees.", "longitude");

    const auto data = m_impl->Load();
    const TimeZoneIndex& index = data->Index;
    const TimeZoneIndex::Hit hit = index.Find(latitude, longitude);
    switch (hit.Kind) {
    case TimeZoneIndex::Quadrant::Zones:
        // The parser turns an empty list into Sea, so a Zones hit has at least one reference to
        // read.
        return index.TimeZones()[index.ZoneRefs()[hit.First]];
    case TimeZoneIndex::Quadrant::Cell: {
        const auto features = m_impl->CellFeatures(*data, hit.First);
        // The boundaries were stored with the same corner clamping the quadtree uses.
        const double lat = std::clamp(latitude, -89.9999, 89.9999) * 1e6;
        // Boundaries are in micro-degrees, so 52.5 becomes 52500000. Contains takes longitude
        // first, the reverse of this method's parameters.
        const double lon = std::clamp(longitude, -179.9999, 179.9999) * 1e6;
        for (const ZoneFeature& feature : *features)
            if (feature.Contains(lon, lat)) return feature.TimeZoneId;
        // A cell can be partly sea; a point outside all its boundaries falls through to the
        // nautical zone.
        break;
    }
    case TimeZoneIndex::Quadrant::Sea:
    // Find descends through nodes and does not return one; the case only completes the switch.
    case TimeZoneIndex::Quadrant::Node:
        break;
    }
    // Uses the longitude as given, not clamped, so that exactly 180 or -180 still meets its
    // special case.
    return TimeZoneAtSea(longitude);
}

} // namespace Lumo::GeoTimeZone
