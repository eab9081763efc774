/*
 * Reads protocol-buffer wire data from a span, moving one position forward as values are taken. A
 * caller reads a key, then takes its value with the matching read or passes the wire type to Skip.
 * Keys, lengths and integers all come from ReadVarint, and malformed input ends in Fail, which
 * throws with a byte offset.
 */
#include "GeoTimeZone/ProtobufReader.h"

#include "Common/Exceptions.h"

#include <string>

namespace Lumo::GeoTimeZone {

void ProtobufReader::Fail(std::string_view what) const {
    throw FormatException("geobuf: " + std::string(what) + " at byte " + std::to_string(m_base + m_pos));
}

std::uint64_t ProtobufReader::ReadVarint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_pos >= m_data.size()) Fail("truncated varint");
        const std::uint8_t byte = m_data[m_pos++];
        // The tenth byte may only carry the top bit of a 64-bit value.
        if (shift == 63 && byte > 1) Fail("varint longer than 64 bits");
        // The low seven bits come first: bytes 0x85 0x02 give 5 + (2 << 7) = 261.
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
    Fail("varint longer than 64 bits");
}

std::uint32_t ProtobufReader::ReadVarint32() {
    const std::uint64_t value = ReadVarint();
    if (value > 0xFFFFFFFFu) Fail("value too large");
    return static_cast<std::uint32_t>(value);
}

std::int64_t ProtobufReader::ReadSVarint() {
    const std::uint64_t raw = ReadVarint();
    // Zigzag: 0, -1, 1, -2, ... computed in unsigned arithmetic so that no value overflows.
    const std::uint64_t magnitude = raw >> 1;
    // An odd raw value is negative: 3 has magnitude 1 and ~1 is -2, while 4 gives 2.
    return (raw & 1) ? static_cast<std::int64_t>(~magnitude) : static_cast<std::int64_t>(magnitude);
}

ProtobufReader::Key ProtobufReader::ReadKey() {
    const std::uint64_t key = ReadVarint();
    // Key 26 splits into field 3 (26 >> 3) and wire type 2 (26 & 7).
    const std::uint64_t field = key >> 3;
    const auto wire = static_cast<std::uint8_t>(key & 7);
    if (field == 0 || field > 0x1FFFFFFF) Fail("invalid field number");
    switch (wire) {
    case 0: case 1: case 2: case 5:
        return {static_cast<std::uint32_t>(field), static_cast<WireType>(wire)};
    default:
        Fail("unsupported wire type " + std::to_string(wire));
    }
}

std::span<const std::uint8_t> ProtobufReader::ReadBytes() {
    const std::uint64_t length = ReadVarint();
    // Comparing with the bytes left, not adding length to m_pos, keeps a huge length from wrapping
    // round.
    if (length > m_data.size() - m_pos) Fail("length-delimited field runs past the end");
    const auto bytes = m_data.subspan(m_pos, static_cast<std::size_t>(length));
    m_pos += static_cast<std::size_t>(length);
    return bytes;
}

// The view points into the input, so it is valid only as long as that data.
std::string_view ProtobufReader::ReadString() {
    const auto bytes = ReadBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void ProtobufReader::Skip(WireType wire) {
    switch (wire) {
    case WireType::Varint: ReadVarint(); return;
    case WireType::LengthDelimited: ReadBytes(); return;
    case WireType::Fixed64:
    case WireType::Fixed32: {
        const std::size_t size = wire == WireType::Fixed64 ? 8 : 4;
        if (size > m_data.size() - m_pos) Fail("truncated fixed-size field");
        m_pos += size;
        return;
    }
    }
    Fail("unsupported wire type");
}

} // namespace Lumo::GeoTimeZone
