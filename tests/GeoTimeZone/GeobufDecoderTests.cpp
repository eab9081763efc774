/*
 * Checks that geobuf bytes decode to the right zones and micro-degree coordinates, and that faulty
 * bytes are refused with a message naming the fault. Valid documents come from EncodeCollection,
 * go through DecodeZoneFeatures and are probed on raw points and through Contains. The faulty ones
 * in MalformedCases are mostly put together field by field, as they need layouts that
 * EncodeCollection does not offer, and share one parameterized test.
 */
#include "GeobufWriter.h"

#include "Common/Exceptions.h"
#include "GeoTimeZone/GeobufDecoder.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::GeoTimeZone;
using namespace GeobufTest;

namespace {

// True when the decoded features put the point (degrees) inside the named zone.
bool Inside(const std::vector<ZoneFeature>& features, const std::string& zone, double lon, double lat) {
    // Contains takes longitude first and in micro-degrees, hence the scaling: 11.5 becomes
    // 11'500'000.
    for (const auto& f : features)
        if (f.TimeZoneId == zone && f.Contains(lon * 1e6, lat * 1e6)) return true;
    return false;
}

} // namespace

TEST(GeobufDecoderTest, PolygonWithHoleKeepsZoneAndExactCoordinates) {
    Geometry g;
    g.Polygons = {{Square(10, 40, 12, 42), Square(10.5, 40.5, 11, 41)}};
    const auto features = DecodeZoneFeatures(EncodeCollection({{"Europe/Rome", g}}));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].TimeZoneId, "Europe/Rome");
    ASSERT_EQ(features[0].Polygons.size(), 1u);
    ASSERT_EQ(features[0].Polygons[0].Rings.size(), 2u);
    // Square runs counterclockwise from the south-west corner, so point 2 is the north-east one.
    // The decoder reaches it by adding up deltas: 10'500'000 + 500'000 + 0 east, 40'500'000 + 0 +
    // 500'000 north.
    EXPECT_EQ(features[0].Polygons[0].Rings[1].Points[2], (GeoPoint{11'000'000, 41'000'000}));
    EXPECT_TRUE(Inside(features, "Europe/Rome", 11.5, 41.5));
    EXPECT_FALSE(Inside(features, "Europe/Rome", 10.75, 40.75)) << "a point in the hole is outside";
    EXPECT_FALSE(Inside(features, "Europe/Rome", 12.5, 41.5));
}

// The first ring ends at (-75, 41). Were that point carried into the next ring, 170 would land at
// 95, so the sum has to start again from zero. Bounds must span both polygons, from -75 to 171
// degrees.
TEST(GeobufDecoderTest, MultiPolygonDeltasRestartForEachRing) {
    Geometry g;
    g.Type = 5;
    g.Polygons = {{Square(-75, 40, -74, 41)}, {Square(170, -20, 171, -19), Square(170.2, -19.8, 170.4, -19.6)}};
    Geometry fiji;
    fiji.Polygons = {{Square(178, -18, 179, -17)}};
    const auto features = DecodeZoneFeatures(EncodeCollection({{"America/New_York", g}, {"Pacific/Fiji", fiji}}));
    ASSERT_EQ(features.size(), 2u);
    ASSERT_EQ(features[0].Polygons.size(), 2u);
    EXPECT_TRUE(Inside(features, "America/New_York", -74.5, 40.5));
    EXPECT_TRUE(Inside(features, "America/New_York", 170.9, -19.1));
    EXPECT_FALSE(Inside(features, "America/New_York", 170.3, -19.7));
    EXPECT_TRUE(Inside(features, "Pacific/Fiji", 178.5, -17.5));
    EXPECT_EQ(features[0].Bounds.MinLon, -75'000'000);
    EXPECT_EQ(features[0].Bounds.MaxLon, 171'000'000);
}

struct PrecisionCase {
    int Precision;
    int Dimensions;
};

class GeobufPrecisionTest : public ::testing::TestWithParam<PrecisionCase> {};

// The same corner must come out whatever the stored scale: -3.25 is written as -325 at precision 2
// and has to be multiplied by 10^4, and as -3'250'000'000 at precision 9, to be divided by 1000.
TEST_P(GeobufPrecisionTest, CoordinatesScaleToMicroDegrees) {
    Geometry g;
    g.Polygons = {{{{-3.25, 51.5}, {-2.75, 51.5}, {-2.75, 52.0}, {-3.25, 52.0}}}};
    const auto features = DecodeZoneFeatures(EncodeCollection({{"Europe/London", g}}, GetParam().Precision, GetParam().Dimensions));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].Polygons[0].Rings[0].Points[0], (GeoPoint{-3'250'000, 51'500'000}));
    EXPECT_TRUE(Inside(features, "Europe/London", -3.0, 51.75));
}

// At {6, 2} the writer leaves both header fields out, which tests the decoder's defaults; {6, 3}
// adds a third number to each point that must be skipped.
INSTANTIATE_TEST_SUITE_P(Encodings, GeobufPrecisionTest,
                         ::testing::Values(PrecisionCase{6, 2}, PrecisionCase{2, 2}, PrecisionCase{9, 2},
                                           PrecisionCase{6, 3}));

TEST(GeobufDecoderTest, WithoutLengthsTheCoordinatesAreOneRing) {
    Geometry g;
    g.WriteLengths = false;
    g.Polygons = {{Square(0, 0, 1, 1)}};
    const auto features = DecodeZoneFeatures(EncodeCollection({{"Etc/UTC", g}}));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_TRUE(Inside(features, "Etc/UTC", 0.5, 0.5));
}

TEST(GeobufDecoderTest, GeometryCollectionsAreFlattenedAndLinesIgnored) {
    Geometry line;
    line.Type = 2;
    line.WriteLengths = false;
    line.Polygons = {{{{5, 5}, {6, 6}}}};
    Geometry poly;
    poly.Polygons = {{Square(0, 0, 1, 1)}};
    Geometry collection;
    collection.Type = 6;
    collection.Children = {line, poly};
    const auto features = DecodeZoneFeatures(EncodeCollection({{"Africa/Abidjan", collection}}));
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].Polygons.size(), 1u);
    EXPECT_TRUE(Inside(features, "Africa/Abidjan", 0.5, 0.5));
    EXPECT_FALSE(Inside(features, "Africa/Abidjan", 5.5, 5.5));
}

TEST(GeobufDecoderTest, EmptyInputHasNoFeatures) {
    EXPECT_TRUE(DecodeZoneFeatures({}).empty());
}

// Malformed inputs, each built from a valid document with one fault, and the fault the decoder names.
struct MalformedCase {
    // Becomes the gtest name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* Name;
    Bytes Input;
    const char* Message;
};

std::vector<MalformedCase> MalformedCases() {
    auto valid = [] {
        Geometry g;
        g.Polygons = {{Square(0, 0, 1, 1)}};
        return EncodeCollection({{"Etc/UTC", g}});
    };
    // Wraps ready-made geometry bytes in one feature with a single value, "Etc/UTC", at index 0.
    // Props are (key, value) index pairs, so {0, 0} means tzid = Etc/UTC; with withTzid false the
    // key and value stay but nothing links them.
    auto withGeometry = [](const Bytes& geometry, bool withTzid = true, Bytes props = {0, 0}) {
        Bytes out;
        PutStringField(out, 1, "tzid");
        Bytes feature;
        PutBytesField(feature, 1, geometry);
        Bytes value;
        PutStringField(value, 1, "Etc/UTC");
        PutBytesField(feature, 13, value);
        Bytes packed;
        for (auto b : props) PutVarint(packed, b);
        if (withTzid) PutBytesField(feature, 14, packed);
        Bytes collection;
        PutBytesField(collection, 1, feature);
        PutBytesField(out, 4, collection);
        return out;
    };
    // Coords are deltas in stored units, not positions: {0, 0, 1, 0, 0, 1, -1, 0} is the ring
    // (0,0), (1,0), (1,1), (0,1). An empty list leaves its field out altogether.
    auto polygon = [](std::vector<std::uint64_t> lengths, std::vector<std::int64_t> coords, std::uint32_t type = 4) {
        Bytes g;
        PutVarintField(g, 1, type);
        Bytes l, c;
        for (auto v : lengths) PutVarint(l, v);
        for (auto v : coords) PutVarint(c, ZigZag(v));
        if (!l.empty()) PutBytesField(g, 2, l);
        if (!c.empty()) PutBytesField(g, 3, c);
        return g;
    };

    std::vector<MalformedCase> cases;
    {
        Bytes b = valid();
        // The enclosing lengths stay as they were, so the outermost one now promises three bytes
        // more than there are.
        b.resize(b.size() - 3);
        cases.push_back({"Truncated", b, "runs past the end"});
    }
    cases.push_back({"UnterminatedVarint", Bytes{0x10, 0xFF, 0xFF}, "truncated varint"});
    // Nine bytes of seven bits fill 63, so the tenth may carry just one bit more; 0x7F carries
    // seven.
    cases.push_back({"OverlongVarint", Bytes{0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "longer than 64 bits"});
    // A key is field * 8 + wire type, so 0x0B is field 1 with wire type 3, the start of a group.
    cases.push_back({"GroupWireType", Bytes{0x0B}, "unsupported wire type"});
    cases.push_back({"FieldZero", Bytes{0x00, 0x00}, "invalid field number"});
    cases.push_back({"WrongWireForKeys", Bytes{0x08, 0x01}, "wrong wire type"});
    cases.push_back({"ZeroDimensions", Bytes{0x10, 0x00}, "dimension count"});
    cases.push_back({"HugePrecision", Bytes{0x18, 0x40}, "precision"});
    cases.push_back({"BareGeometry", Bytes{0x32, 0x00}, "bare geometry"});
    cases.push_back({"NoTzid", withGeometry(polygon({4}, {0, 0, 1, 0, 0, 1, -1, 0}), false), "without a tzid"});
    cases.push_back({"PropertyIndexOutOfRange", withGeometry(polygon({4}, {0, 0, 1, 0, 0, 1, -1, 0}), true, {0, 5}), "index out of range"});
    cases.push_back({"OddProperties", withGeometry(polygon({4}, {0, 0, 1, 0, 0, 1, -1, 0}), true, {0}), "key/value pairs"});
    cases.push_back({"RingLongerThanCoords", withGeometry(polygon({40}, {0, 0, 1, 0, 0, 1, -1, 0})), "longer than its coordinates"});
    cases.push_back({"HugeRingLength", withGeometry(polygon({0xFFFFFFFF}, {0, 0})), "longer than its coordinates"});
    cases.push_back({"CoordsLeftOver", withGeometry(polygon({3}, {0, 0, 1, 0, 0, 1, -1, 0})), "left over"});
    cases.push_back({"OddCoordinateCount", withGeometry(polygon({}, {0, 0, 1})), "multiple of the dimensions"});
    // For type 5 the lengths read: polygon count, then per polygon its ring count and ring
    // lengths. Two polygons are announced here, but the list stops after the first, one ring of 4
    // points.
    cases.push_back({"MultiPolygonLengthsEndEarly", withGeometry(polygon({2, 1, 4}, {0, 0, 1, 0, 0, 1, -1, 0}, 5)), "end early"});
    cases.push_back({"MultiPolygonRingCountTooBig", withGeometry(polygon({1, 9, 4}, {0, 0, 1, 0, 0, 1, -1, 0}, 5)), "end early"});
    cases.push_back({"CoordinateOffTheGlobe", withGeometry(polygon({}, {0, 0, 400'000'000, 0, 0, 1})), "out of range"});
    // The second longitude would be 100'000'000 + INT64_MAX, past the signed 64-bit range, so the
    // addition itself has to be guarded.
    cases.push_back({"CoordinateOverflow", withGeometry(polygon({}, {100'000'000, 0, INT64_MAX, 0})), "overflow"});
    cases.push_back({"UnknownGeometryType", withGeometry(polygon({}, {}, 9)), "unknown geometry type"});
    cases.push_back({"GeometryWithoutType", withGeometry(Bytes{}), "without a type"});
    {
        Bytes g;
        // Wraps 40 collections around an empty geometry. That innermost one has no type, so the
        // expected message also shows that the depth limit acts before the bottom is reached.
        for (int i = 0; i < 40; ++i) {
            Bytes outer;
            PutVarintField(outer, 1, 6);
            PutBytesField(outer, 4, g);
            g = outer;
        }
        cases.push_back({"DeepGeometryCollections", withGeometry(g), "nested too deeply"});
    }
    return cases;
}

class GeobufMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(GeobufMalformedTest, IsRefusedWithAClearError) {
    try {
        DecodeZoneFeatures(GetParam().Input);
        FAIL() << "decoded without error";
    } catch (const FormatException& e) {
        EXPECT_NE(e.Message().find(GetParam().Message), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().rfind("geobuf: ", 0), 0u) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, GeobufMalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GeobufDecoderTest, ErrorsNameTheOffsetInTheWholeBlock) {
    Geometry g;
    g.Polygons = {{Square(0, 0, 1, 1)}};
    Bytes doc = EncodeCollection({{"Etc/UTC", g}});
    // Changing the byte in place keeps the enclosing lengths right. The varint then wants another
    // byte at doc.size(), and the error must give that offset, not one counted from the start of
    // the nested property list.
    doc.back() = 0x80; // the feature's last property index no longer ends
    try {
        DecodeZoneFeatures(doc);
        FAIL() << "decoded without error";
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "geobuf: truncated varint at byte " + std::to_string(doc.size()));
    }
}
