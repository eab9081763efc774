// Coverage-guided fuzz target (libFuzzer) for the geobuf decoder: any input must decode, or be refused with
// Lumo::FormatException; whatever decodes must be safe to test points against. Built and run by
// tools/fuzz-geobuf.sh with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
#include "Common/Exceptions.h"
#include "GeoTimeZone/GeobufDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto features = Lumo::GeoTimeZone::DecodeZoneFeatures({data, size});
        for (const auto& f : features) {
            const auto& b = f.Bounds;
            (void)f.Contains((double(b.MinLon) + b.MaxLon) / 2, (double(b.MinLat) + b.MaxLat) / 2);
            (void)f.Contains(b.MaxLon, b.MinLat);
        }
    } catch (const Lumo::FormatException&) {
    }
    return 0;
}
