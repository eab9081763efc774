// The lookup over a small dataset written by the test: missing and damaged data, the sea fallback, the
// coordinate checks.
#include "GeobufWriter.h"

#include "Common/Exceptions.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

using namespace Lumo;
using namespace Lumo::GeoTimeZone;
using namespace GeobufTest;

namespace {

// Truncates whatever is there, so a test can replace the boundary file that SetUp wrote with a
// damaged one.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One cell with exact boundaries (the south-west eighth of the north-east quadrant, roughly 0..45 N,
// 0..90 E) holding a square "Africa/Lagos" (2..4 E, 2..4 N) with an "Africa/Douala" island inside it,
// listed first (6..8 E, 2..4 N); and the whole north-west quadrant in "America/Chicago". The rest is sea.
class SmallDataset : public ::testing::Test {
protected:
    // Square takes west, south, east, north, whereas GetTimeZoneId takes latitude first. The
    // boundary file is five filler bytes followed by the encoded cell, so a lookup that ignored
    // the cell's position would decode filler.
    void SetUp() override {
        Geometry lagos, douala;
        lagos.Polygons = {{Square(2, 2, 4, 4)}};
        douala.Polygons = {{Square(6, 2, 8, 4)}};
        padding = Bytes(5, 0xAB);
        cell = EncodeCollection({{"Africa/Douala", douala}, {"Africa/Lagos", lagos}});
        Bytes dat = padding;
        dat.insert(dat.end(), cell.begin(), cell.end());
        WriteBytes(dir / TimeZoneLookup::BoundaryFileName, dat);
        // The path "a" then "c" leads to the cell. Its length is the real encoded size, which
        // makes the cell end exactly at the end of the file; the truncation test depends on that.
        TestSupport::WriteFile(dir / TimeZoneLookup::IndexFileName,
                               R"({"timezones": ["America/Chicago"], "lookup": {"a": {"c": {"pos": 5, "len": )" +
                                   std::to_string(cell.size()) + R"(}}, "b": [0]}})");
    }

    TestSupport::TempDir dir;
    // Kept after SetUp so that tests can put together a damaged variant of the same file.
    Bytes padding, cell;
};

} // namespace

// The point (30, 50) also lies in the cell, since the cell reaches to about 45 N and 90 E, but no
// boundary holds it, so it gets the nautical zone: 50 / 15 is 3.33, rounded to 3 hours east. The
// point (-30, -50) gets its sea zone without a cell, as the index has no southern quadrant.
TEST_F(SmallDataset, AnswersFromBoundariesZonesAndSea) {
    TimeZoneLookup lookup(dir.Path());
    EXPECT_EQ(lookup.GetTimeZoneId(3, 3), "Africa/Lagos");
    EXPECT_EQ(lookup.GetTimeZoneId(3, 7), "Africa/Douala");
    EXPECT_EQ(lookup.GetTimeZoneId(2, 2), "Africa/Lagos") << "a point on the boundary is inside";
    EXPECT_EQ(lookup.GetTimeZoneId(40, -100), "America/Chicago");
    EXPECT_EQ(lookup.GetTimeZoneId(3, 5), "Etc/GMT") << "inside the cell but outside every boundary";
    EXPECT_EQ(lookup.GetTimeZoneId(30, 50), "Etc/GMT-3");
    EXPECT_EQ(lookup.GetTimeZoneId(-30, -50), "Etc/GMT+3");
    EXPECT_EQ(lookup.DataDirectory(), dir.Path());
}

// No lookup is made before the threads start, so the first use of the data happens under
// contention.
TEST_F(SmallDataset, ConcurrentLookupsAgree) {
    TimeZoneLookup lookup(dir.Path());
    std::vector<std::thread> threads;
    // Sized in advance, so each thread writes its own element and the vector never reallocates.
    // Odd numbers ask for longitude 3 in Lagos, even ones for longitude 7 in Douala.
    std::vector<std::string> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { results[i] = lookup.GetTimeZoneId(3, i % 2 ? 3 : 7); });
    // Joining comes before the results are read; without it the reads would race with the writes.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[i], i % 2 ? "Africa/Lagos" : "Africa/Douala");
}

// The lookup is constructed outside the try block: missing data must not fail the constructor,
// only the first question that needs it.
TEST_F(SmallDataset, MissingDataSaysSoAndNamesTheFile) {
    std::filesystem::remove(dir / TimeZoneLookup::BoundaryFileName);
    TimeZoneLookup lookup(dir.Path());
    try {
        lookup.GetTimeZoneId(3, 3);
        FAIL() << "no error";
    } catch (const FileNotFoundException& e) {
        EXPECT_NE(e.Message().find("time-zone boundary data is missing"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(TimeZoneLookup::BoundaryFileName), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("tools/setup.sh"), std::string::npos) << e.Message();
    }
    // The coordinate checks still come first, and the failure is reported again, not turned into an answer.
    EXPECT_THROW(lookup.GetTimeZoneId(100, 0), ArgumentOutOfRangeException);
    // Asks the same point a second time, so a failed load must not leave the object in a state
    // that answers from partial data.
    EXPECT_THROW(lookup.GetTimeZoneId(3, 3), FileNotFoundException);
}

// A missing folder is reported with the same exception type as a missing file, and again only when
// a lookup is made.
TEST(TimeZoneLookupTest, MissingFolderSaysSo) {
    TestSupport::TempDir dir;
    TimeZoneLookup lookup(dir / "nowhere");
    EXPECT_THROW(lookup.GetTimeZoneId(0, 0), FileNotFoundException);
}

// The file ends one byte before the end of the cell. The point asked for lies in the north-west
// quadrant, which the index answers without any boundary, so the error shows that the file's size
// is checked against the index before any answer is given.
TEST_F(SmallDataset, TruncatedBoundaryFileIsReportedAsDamaged) {
    Bytes dat = padding;
    dat.insert(dat.end(), cell.begin(), cell.end() - 1);
    WriteBytes(dir / TimeZoneLookup::BoundaryFileName, dat);
    TimeZoneLookup lookup(dir.Path());
    try {
        lookup.GetTimeZoneId(40, -100);
        FAIL() << "no error";
    } catch (const FormatException& e) {
        EXPECT_NE(e.Message().find("damaged"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("truncated"), std::string::npos) << e.Message();
    }
}

// The damaged cell keeps its length, so the size check passes and the fault only shows when the
// cell is decoded. The Chicago point never touches the cell and must still be answered. For the
// point inside it, the message gives the cell's position, 5, and the decoder's own text.
TEST_F(SmallDataset, DamagedCellIsReportedOnlyWhereItIsNeeded) {
    Bytes dat = padding;
    Bytes damaged = cell;
    damaged.back() = 0xFF; // the last varint no longer ends
    dat.insert(dat.end(), damaged.begin(), damaged.end());
    WriteBytes(dir / TimeZoneLookup::BoundaryFileName, dat);
    TimeZoneLookup lookup(dir.Path());
    EXPECT_EQ(lookup.GetTimeZoneId(40, -100), "America/Chicago");
    try {
        lookup.GetTimeZoneId(3, 3);
        FAIL() << "no error";
    } catch (const FormatException& e) {
        EXPECT_NE(e.Message().find("damaged"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("at byte 5"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("geobuf: "), std::string::npos) << e.Message();
    }
}

// Index 7 is out of range for a list of one zone. The parser's message must come through with the
// name of the index file added, as the parser itself is only given the JSON text.
TEST_F(SmallDataset, DamagedIndexIsReportedAsDamaged) {
    TestSupport::WriteFile(dir / TimeZoneLookup::IndexFileName, R"({"timezones": ["America/Chicago"], "lookup": {"a": [7]}})");
    TimeZoneLookup lookup(dir.Path());
    try {
        lookup.GetTimeZoneId(3, 3);
        FAIL() << "no error";
    } catch (const FormatException& e) {
        EXPECT_NE(e.Message().find(TimeZoneLookup::IndexFileName), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("zone index out of range"), std::string::npos) << e.Message();
    }
}

struct BadCoordinate {
    double Lat, Lon;
    // Name of the argument that the exception must blame.
    const char* Param;
};

class TimeZoneLookupBadCoordinateTest : public ::testing::TestWithParam<BadCoordinate> {};

// The folder does not exist, so touching the data before checking the coordinates would give
// FileNotFoundException instead of the expected type.
TEST_P(TimeZoneLookupBadCoordinateTest, IsRefusedBeforeAnyDataIsRead) {
    TimeZoneLookup lookup("/nonexistent");
    try {
        lookup.GetTimeZoneId(GetParam().Lat, GetParam().Lon);
        FAIL() << "no error";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), GetParam().Param);
    }
}

// NaN compares false with every bound, so a check written as "below -90 or above 90" would let it
// through.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Coordinates, TimeZoneLookupBadCoordinateTest,
                         ::testing::Values(BadCoordinate{90.0001, 0, "latitude"}, BadCoordinate{-91, 0, "latitude"},
                                           BadCoordinate{NaN, 0, "latitude"}, BadCoordinate{0, 180.0001, "longitude"},
                                           BadCoordinate{0, -Inf, "longitude"}, BadCoordinate{0, NaN, "longitude"}));

struct SeaCase {
    double Lon;
    const char* Zone;
};

class TimeZoneAtSeaTest : public ::testing::TestWithParam<SeaCase> {};

// The expected zones follow floor(longitude / 15 + 0.5), with 180 treated as -180. So 7.5 gives 1
// and "Etc/GMT-1", while -7.5 gives 0 and stays in "Etc/GMT": each zone owns its western edge. For
// 179.9999 the result is 12 hours east, but 180 itself flips to 12 hours west.
TEST_P(TimeZoneAtSeaTest, NamesTheNauticalZone) {
    EXPECT_EQ(TimeZoneLookup::TimeZoneAtSea(GetParam().Lon), GetParam().Zone) << GetParam().Lon;
}

// Etc/GMT-N is N hours ahead of UTC (east); Etc/GMT+N is N hours behind (west).
INSTANTIATE_TEST_SUITE_P(
    Longitudes, TimeZoneAtSeaTest,
    ::testing::Values(SeaCase{0, "Etc/GMT"}, SeaCase{7.4999, "Etc/GMT"}, SeaCase{-7.4999, "Etc/GMT"},
                      SeaCase{7.5, "Etc/GMT-1"}, SeaCase{-7.5, "Etc/GMT"}, SeaCase{-7.5001, "Etc/GMT+1"},
                      SeaCase{150, "Etc/GMT-10"}, SeaCase{-150, "Etc/GMT+10"}, SeaCase{172.5, "Etc/GMT-12"},
                      SeaCase{179.9999, "Etc/GMT-12"}, SeaCase{-172.4999, "Etc/GMT+11"},
                      SeaCase{-179.9999, "Etc/GMT+12"}, SeaCase{180, "Etc/GMT+12"}, SeaCase{-180, "Etc/GMT+12"}));
