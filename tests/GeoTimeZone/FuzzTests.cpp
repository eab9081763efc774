// Mutation fuzzing of the two readers of untrusted bytes, run under the sanitizers with the rest of the
// tests: real boundary cells and the index, damaged at random (bit flips, byte overwrites, cuts, inserted
// and repeated runs, extreme varints), must decode or be refused with FormatException, nothing else.
// The seed is fixed so that a failure repeats; tools/fuzz-geobuf.sh runs a coverage-guided fuzzer for longer.
#include "GeobufWriter.h"

#include "Common/Exceptions.h"
#include "GeoTimeZone/GeobufDecoder.h"
#include "GeoTimeZone/TimeZoneIndex.h"
#include "GeoTimeZone/TimeZoneLookup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <random>

using namespace Lumo;
using namespace Lumo::GeoTimeZone;
using GeobufTest::Bytes;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Mutate(const Bytes& seed, std::mt19937_64& rng) {
    Bytes b = seed;
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::size_t(rng() % n); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 7) {
        case 0: if (!b.empty()) b[pick(b.size())] ^= std::uint8_t(1u << (rng() % 8)); break;
        case 1: if (!b.empty()) b[pick(b.size())] = std::uint8_t(rng()); break;
        case 2: b.resize(pick(b.size() + 1)); break;
        case 3: { // insert random bytes
            const std::size_t at = pick(b.size() + 1);
            Bytes run(1 + pick(8));
            for (auto& x : run) x = std::uint8_t(rng());
            b.insert(b.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            break;
        }
        case 4: { // repeat a run
            if (b.empty()) break;
            const std::size_t from = pick(b.size()), len = 1 + pick(std::min<std::size_t>(64, b.size() - from));
            const Bytes run(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + len));
            b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), run.begin(), run.end());
            break;
        }
        case 5: { // an extreme varint in place of a byte
            if (b.empty()) break;
            Bytes v;
            const std::uint64_t extremes[] = {0, 1, 0x7F, 0x80, 0xFFFFFFFF, 0x100000000, UINT64_MAX, UINT64_MAX >> 1};
            GeobufTest::PutVarint(v, extremes[rng() % 8]);
            const std::size_t at = pick(b.size());
            b.erase(b.begin() + std::ptrdiff_t(at));
            b.insert(b.begin() + std::ptrdiff_t(at), v.begin(), v.end());
            break;
        }
        case 6: if (!b.empty()) b.erase(b.begin() + std::ptrdiff_t(pick(b.size()))); break;
        }
    }
    return b;
}

// Seeds: real cells spread over the boundary file, and the written fixtures of every geometry kind.
std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    const auto dir = TimeZoneLookup::DefaultDataDirectory();
    const auto index = TimeZoneIndex::Parse(ReadAll(dir / TimeZoneLookup::IndexFileName));
    const std::string dat = ReadAll(dir / TimeZoneLookup::BoundaryFileName);
    const auto& cells = index.Cells();
    for (std::size_t i = 0; i < cells.size(); i += cells.size() / 60) {
        if (cells[i].Length > 4096) continue; // keep the loop quick; large cells add nothing new
        const auto* p = reinterpret_cast<const std::uint8_t*>(dat.data()) + cells[i].Position;
        seeds.emplace_back(p, p + cells[i].Length);
    }
    GeobufTest::Geometry multi;
    multi.Type = 5;
    multi.Polygons = {{GeobufTest::Square(0, 0, 2, 2), GeobufTest::Square(0.5, 0.5, 1, 1)}, {GeobufTest::Square(5, 5, 6, 6)}};
    GeobufTest::Geometry collection;
    collection.Type = 6;
    collection.Children = {multi, multi};
    seeds.push_back(GeobufTest::EncodeCollection({{"A/B", multi}, {"C/D", collection}}, 7, 3));
    return seeds;
}

} // namespace

TEST(FuzzTest, DamagedBoundaryCellsDecodeOrAreRefused) {
    const auto seeds = Seeds();
    ASSERT_GT(seeds.size(), 20u) << "boundary data missing beside the executable (run tools/setup.sh)";
    std::mt19937_64 rng(20240611);
    int refused = 0, decoded = 0;
    for (int i = 0; i < 30000; ++i) {
        const Bytes input = Mutate(seeds[i % seeds.size()], rng);
        try {
            const auto features = DecodeZoneFeatures(input);
            // Whatever decodes must also be safe to test points against.
            for (const auto& f : features) {
                const auto& b = f.Bounds;
                (void)f.Contains((double(b.MinLon) + b.MaxLon) / 2, (double(b.MinLat) + b.MaxLat) / 2);
                (void)f.Contains(b.MinLon, b.MaxLat);
            }
            ++decoded;
        } catch (const FormatException&) {
            ++refused;
        }
    }
    // Both outcomes must occur, or the mutations are not reaching the decoder's checks.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(decoded, 1000);
}

TEST(FuzzTest, DamagedIndexParsesOrIsRefused) {
    const std::string text = ReadAll(TimeZoneLookup::DefaultDataDirectory() / TimeZoneLookup::IndexFileName);
    ASSERT_FALSE(text.empty()) << "boundary data missing beside the executable (run tools/setup.sh)";
    // Random subtrees of the real index, as documents of their own, keep each parse quick.
    const auto real = nlohmann::json::parse(text);
    std::vector<const nlohmann::json*> subtrees;
    std::vector<const nlohmann::json*> pending{&real["lookup"]};
    while (!pending.empty()) {
        const auto* node = pending.back();
        pending.pop_back();
        if (!node->is_object() || node->contains("pos")) continue;
        if (node->size() >= 2) subtrees.push_back(node);
        for (const auto& [k, v] : node->items()) pending.push_back(&v);
    }
    ASSERT_GT(subtrees.size(), 100u);
    std::mt19937_64 rng(7);
    int refused = 0, parsed = 0;
    const std::string zones = "{\"timezones\":" + real["timezones"].dump() + ",\"lookup\":";
    for (int i = 0; i < 2000; ++i) {
        const std::string lookup = subtrees[rng() % subtrees.size()]->dump();
        if (lookup.size() > 4000) continue;
        const std::string textDoc = zones + lookup + "}";
        const Bytes mutated = Mutate(Bytes(textDoc.begin(), textDoc.end()), rng);
        try {
            const auto index = TimeZoneIndex::Parse(std::string(mutated.begin(), mutated.end()));
            for (double lat = -80; lat <= 80; lat += 40)
                for (double lon = -170; lon <= 170; lon += 85) (void)index.Find(lat, lon);
            ++parsed;
        } catch (const FormatException&) {
            ++refused;
        }
    }
    EXPECT_GT(parsed, 100);
    EXPECT_GT(refused, 100);
}
