/*
 * Turns a geobuf document into zone features, each with a time-zone id, polygons in micro-degrees
 * and bounds. Decode makes one pass over the top level to gather the keys, dimensions, precision
 * and body, and only then reads the features, which rely on those settings. Each feature resolves
 * its tzid and passes its geometry through ReadGeometry to ReadPolygons, which sums the coordinate
 * deltas into rings. Nested messages get their own readers over slices of the same input, so that
 * input must stay alive while decoding runs.
 */
#include "GeoTimeZone/GeobufDecoder.h"

#include "GeoTimeZone/ProtobufReader.h"

#include <optional>
#include <string>
#include <string_view>

namespace Lumo::GeoTimeZone {

namespace {

// Field numbers of geobuf.proto.
namespace DataField { constexpr std::uint32_t Keys = 1, Dimensions = 2, Precision = 3, FeatureCollection = 4,
                                              Feature = 5, Geometry = 6; }
namespace CollectionField { constexpr std::uint32_t Features = 1; }
namespace FeatureField { constexpr std::uint32_t Geometry = 1, Values = 13, Properties = 14; }
namespace GeometryField { constexpr std::uint32_t Type = 1, Lengths = 2, Coords = 3, Geometries = 4; }
namespace ValueField { constexpr std::uint32_t String = 1; }
// The order fixes the numbers compared with the encoded type, from Point = 0 to GeometryCollection
// = 6, so members must not be moved.
enum GeometryType : std::uint32_t { Point, MultiPoint, LineString, MultiLineString, Polygon, MultiPolygon,
                                    GeometryCollection };

constexpr std::uint32_t MaxDimensions = 16;
constexpr std::uint32_t MaxPrecision = 12;
// Bounds the recursion of ReadGeometry: depths 0 to 32 are read and depth 33 fails.
constexpr int MaxGeometryNesting = 32;
// Coordinates beyond these (in micro-degrees) are not geographic; refusing them keeps all arithmetic in range.
constexpr std::int64_t MaxAbsLon = 360'000'000, MaxAbsLat = 180'000'000;

// Call this between reading a key and reading its value, since a value read under the wrong wire
// type would leave the reader at a wrong position.
void ExpectWire(const ProtobufReader& reader, ProtobufReader::Key key, WireType wire) {
    if (key.wire != wire) reader.Fail("field " + std::to_string(key.field) + " has the wrong wire type");
}

// Holds the settings of one document. Keys pile up in m_keys, so a second Decode on the same
// object would resolve indexes against the earlier keys too.
class Decoder {
public:
    std::vector<ZoneFeature> Decode(std::span<const std::uint8_t> data) {
        // Reader measures offsets from this pointer, so it must be set before the first reader is
        // made.
        m_origin = data.data();
        // Keys, dimensions and precision apply to the whole body wherever they stand, so read them first.
        ProtobufReader reader = Reader(data);
        std::optional<std::span<const std::uint8_t>> body;
        bool bodyIsCollection = false;
        while (!reader.AtEnd()) {
            const auto key = reader.ReadKey();
            switch (key.field) {
            case DataField::Keys:
                ExpectWire(reader, key, WireType::LengthDelimited);
                m_keys.push_back(reader.ReadString());
                break;
            case DataField::Dimensions:
                ExpectWire(reader, key, WireType::Varint);
                m_dimensions = reader.ReadVarint32();
                // Every point needs a longitude and a latitude, and ReadPolygons divides by this
                // count, so less than 2 cannot be accepted.
                if (m_dimensions < 2 || m_dimensions > MaxDimensions) reader.Fail("unsupported dimension count");
                break;
            case DataField::Precision: {
                ExpectWire(reader, key, WireType::Varint);
                const std::uint32_t precision = reader.ReadVarint32();
                if (precision > MaxPrecision) reader.Fail("unsupported precision");
                m_precision = precision;
                break;
            }
            case DataField::FeatureCollection:
            case DataField::Feature:
                ExpectWire(reader, key, WireType::LengthDelimited);
                body = reader.ReadBytes();
                bodyIsCollection = key.field == DataField::FeatureCollection;
                break;
            case DataField::Geometry:
                reader.Fail("a bare geometry has no time zone");
            default:
                reader.Skip(key.wire);
            }
        }
        std::vector<ZoneFeature> features;
        // Input without a body, including empty input, gives an empty list and no error.
        if (!body) return features;
        if (!bodyIsCollection) {
            features.push_back(ReadFeature(*body));
            return features;
        }
        ProtobufReader collection = Reader(*body);
        while (!collection.AtEnd()) {
            const auto key = collection.ReadKey();
            if (key.field == CollectionField::Features) {
                ExpectWire(collection, key, WireType::LengthDelimited);
                features.push_back(ReadFeature(collection.ReadBytes()));
            } else {
                collection.Skip(key.wire);
            }
        }
        return features;
    }

private:
    ZoneFeature ReadFeature(std::span<const std::uint8_t> data) {
        ProtobufReader reader = Reader(data);
        ZoneFeature feature;
        std::vector<std::optional<std::string_view>> values;
        std::vector<std::uint32_t> properties;
        std::optional<std::span<const std::uint8_t>> geometry;
        while (!reader.AtEnd()) {
            const auto key = reader.ReadKey();
            switch (key.field) {
            case FeatureField::Geometry:
                ExpectWire(reader, key, WireType::LengthDelimited);
                geometry = reader.ReadBytes();
                break;
            case FeatureField::Values:
                ExpectWire(reader, key, WireType::LengthDelimited);
                // A value that is not a string still takes a slot, which keeps later indexes
                // pointing at the right value.
                values.push_back(ReadStringValue(reader.ReadBytes()));
                break;
            case FeatureField::Properties:
                ExpectWire(reader, key, WireType::LengthDelimited);
                AppendPackedVarint32(reader, properties);
                break;
            default:
                reader.Skip(key.wire);
            }
        }
        if (properties.size() % 2 != 0) reader.Fail("feature properties are not key/value pairs");
        // Each pair holds an index into the document's keys and an index into this feature's
        // values: {1, 0} joins m_keys[1] with values[0]. If several pairs name tzid, the last
        // string value wins.
        for (std::size_t i = 0; i < properties.size(); i += 2) {
            const std::uint32_t keyIndex = properties[i], valueIndex = properties[i + 1];
            if (keyIndex >= m_keys.size() || valueIndex >= values.size())
                reader.Fail("feature property index out of range");
            if (m_keys[keyIndex] == "tzid" && values[valueIndex]) feature.TimeZoneId = *values[valueIndex];
        }
        if (feature.TimeZoneId.empty()) reader.Fail("feature without a tzid");
        if (!geometry) reader.Fail("feature without a geometry");
        ReadGeometry(*geometry, feature, 0);
        // front() exists because addPolygon stores no polygon without rings. Only the first ring
        // counts, which in GeoJSON is the outer one that encloses any holes.
        for (const auto& polygon : feature.Polygons) feature.Bounds.Extend(polygon.Rings.front().Bounds);
        return feature;
    }

    std::optional<std::string_view> ReadStringValue(std::span<const std::uint8_t> data) {
        ProtobufReader reader = Reader(data);
        std::optional<std::string_view> text;
        while (!reader.AtEnd()) {
            const auto key = reader.ReadKey();
            if (key.field == ValueField::String && key.wire == WireType::LengthDelimited) {
                text = reader.ReadString();
            } else {
                text.reset(); // a later member of the one-of replaces the string
                reader.Skip(key.wire);
            }
        }
        return text;
    }

    void ReadGeometry(std::span<const std::uint8_t> data, ZoneFeature& feature, int depth) {
        if (depth > MaxGeometryNesting) Reader(data).Fail("geometry collections nested too deeply");
        ProtobufReader reader = Reader(data);
        std::optional<std::uint32_t> type;
        std::vector<std::uint32_t> lengths;
        std::optional<std::span<const std::uint8_t>> coords;
        std::vector<std::span<const std::uint8_t>> children;
        while (!reader.AtEnd()) {
            const auto key = reader.ReadKey();
            switch (key.field) {
            case GeometryField::Type:
                ExpectWire(reader, key, WireType::Varint);
                type = reader.ReadVarint32();
                break;
            case GeometryField::Lengths:
                ExpectWire(reader, key, WireType::LengthDelimited);
                AppendPackedVarint32(reader, lengths);
                break;
            case GeometryField::Coords:
                ExpectWire(reader, key, WireType::LengthDelimited);
                coords = reader.ReadBytes();
                break;
            case GeometryField::Geometries:
                ExpectWire(reader, key, WireType::LengthDelimited);
                children.push_back(reader.ReadBytes());
                break;
            default:
                reader.Skip(key.wire);
            }
        }
        if (!type) reader.Fail("geometry without a type");
        switch (*type) {
        case Polygon:
        case MultiPolygon:
            ReadPolygons(reader, *type, lengths, coords.value_or(std::span<const std::uint8_t>{}), feature);
            break;
        case GeometryCollection:
            for (const auto child : children) ReadGeometry(child, feature, depth + 1);
            break;
        case Point: case MultiPoint: case LineString: case MultiLineString:
            break; // no area, so no point lies inside it
        default:
            reader.Fail("unknown geometry type " + std::to_string(*type));
        }
    }

    // The reader passed as `at` serves only to report errors; it has read its whole message, so
    // offsets name the end of the geometry.
    void ReadPolygons(const ProtobufReader& at, std::uint32_t type, const std::vector<std::uint32_t>& lengths,
                      std::span<const std::uint8_t> coordBytes, ZoneFeature& feature) {
        std::vector<std::int64_t> coords;
        ProtobufReader packed = Reader(coordBytes);
        while (!packed.AtEnd()) coords.push_back(packed.ReadSVarint());
        std::size_t next = 0; // index of the next unread coordinate value
        // Rounds down if values are missing, but the remainder check below runs before either
        // lambda is called.
        const std::size_t pointCount = coords.size() / m_dimensions;

        // Reads one ring of `count` points; each ring's deltas start again from zero.
        auto readRing = [&](std::size_t count) {
            // Comparing with the points left avoids overflow for a huge count and stops it before
            // memory is reserved. With 10 values in 2 dimensions and next at 6, 5 - 3 = 2 points
            // are left, so a count of 3 fails.
            if (count > pointCount - next / m_dimensions) at.Fail("ring longer than its coordinates");
            Ring ring;
            ring.Points.reserve(count);
            std::int64_t lon = 0, lat = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // Coordinates are stored as differences: longitude deltas 5, 3, -2 give 5, 8, 6.
                // The sum stays in the encoded unit and each point is converted from it, so
                // rounding errors do not build up along the ring.
                if (__builtin_add_overflow(lon, coords[next], &lon) ||
                    __builtin_add_overflow(lat, coords[next + 1], &lat))
                    at.Fail("coordinate overflow");
                next += m_dimensions;
                const GeoPoint p{ToMicroDegrees(at, lon, MaxAbsLon), ToMicroDegrees(at, lat, MaxAbsLat)};
                ring.Points.push_back(p);
                ring.Bounds.Extend(p);
            }
            return ring;
        };
        auto addPolygon = [&](ZonePolygon polygon) {
            // Empty rings go first, so a polygon made only of them is dropped and a stored polygon
            // has points.
            std::erase_if(polygon.Rings, [](const Ring& r) { return r.Points.empty(); });
            if (!polygon.Rings.empty()) feature.Polygons.push_back(std::move(polygon));
        };

        if (coords.size() % m_dimensions != 0) at.Fail("coordinate count is not a multiple of the dimensions");
        if (lengths.empty()) {
            // No structure given: one polygon of one ring holding every point.
            ZonePolygon polygon;
            polygon.Rings.push_back(readRing(pointCount));
            addPolygon(std::move(polygon));
        } else if (type == Polygon) {
            ZonePolygon polygon;
            for (const std::uint32_t ringLength : lengths) polygon.Rings.push_back(readRing(ringLength));
            addPolygon(std::move(polygon));
        } else {
            // MultiPolygon: polygon count, then per polygon its ring count followed by each ring's length.
            std::size_t j = 1;
            // Lengths {2, 1, 4, 2, 5, 3} mean two polygons: at j = 1 one ring of 4 points, then at
            // j = 3 two rings of 5 and 3 points, after which j is 6.
            for (std::uint32_t p = 0; p < lengths[0]; ++p) {
                if (j >= lengths.size()) at.Fail("multipolygon lengths end early");
                const std::uint32_t ringCount = lengths[j];
                // j is below the size here, so the subtraction cannot wrap, and passing the check
                // keeps each index j + 1 + k in range.
                if (ringCount > lengths.size() - j - 1) at.Fail("multipolygon lengths end early");
                ZonePolygon polygon;
                for (std::uint32_t k = 0; k < ringCount; ++k) polygon.Rings.push_back(readRing(lengths[j + 1 + k]));
                j += std::size_t{ringCount} + 1;
                addPolygon(std::move(polygon));
            }
        }
        if (next != coords.size()) at.Fail("coordinates left over after the last ring");
    }

    // At precision 5 the value 1234567 is multiplied by 10 to 12345670. At precision 7 the value
    // 123456785 is divided by 10 with its half rounded away from zero, to 12345679; the same value
    // negated gives -12345679. Precision 6 needs no scaling.
    std::int32_t ToMicroDegrees(const ProtobufReader& at, std::int64_t value, std::int64_t limit) const {
        // Scale from 10^-precision degrees to 10^-6 degrees, refusing anything beyond the globe first so that
        // the scaling cannot overflow.
        std::int64_t scaled = value;
        if (m_precision < 6) {
            std::int64_t factor = 1;
            for (std::uint32_t i = m_precision; i < 6; ++i) factor *= 10;
            // Comparing with the limit divided by the factor keeps the product within int64.
            if (value > limit / factor || value < -limit / factor) at.Fail("coordinate out of range");
            scaled = value * factor;
        } else if (m_precision > 6) {
            std::int64_t divisor = 1;
            for (std::uint32_t i = 6; i < m_precision; ++i) divisor *= 10;
            const std::int64_t half = divisor / 2;
            // Negation follows the division, since the smallest int64 cannot itself be negated.
            scaled = value >= 0 ? (value / divisor) + ((value % divisor) >= half ? 1 : 0)
                                : -((-(value / divisor)) + ((-(value % divisor)) >= half ? 1 : 0));
        }
        if (scaled > limit || scaled < -limit) at.Fail("coordinate out of range");
        return static_cast<std::int32_t>(scaled);
    }

    // Appends the members of a packed repeated unsigned field.
    void AppendPackedVarint32(ProtobufReader& reader, std::vector<std::uint32_t>& values) const {
        // ReadBytes moves the outer reader past the whole field. Appending lets a field split into
        // several packed runs be gathered in order.
        ProtobufReader packed = Reader(reader.ReadBytes());
        while (!packed.AtEnd()) values.push_back(packed.ReadVarint32());
    }

    // A reader of part of the document whose errors give offsets within the whole document.
    ProtobufReader Reader(std::span<const std::uint8_t> part) const {
        // An empty span may have a null pointer, as for absent coordinates, so no offset is
        // computed from it.
        return ProtobufReader(part, part.empty() ? 0 : static_cast<std::size_t>(part.data() - m_origin));
    }

    const std::uint8_t* m_origin = nullptr;
    std::vector<std::string_view> m_keys;
    std::uint32_t m_dimensions = 2;
    std::uint32_t m_precision = 6;
};

} // namespace

std::vector<ZoneFeature> DecodeZoneFeatures(std::span<const std::uint8_t> data) {
    return Decoder().Decode(data);
}

} // namespace Lumo::GeoTimeZone
