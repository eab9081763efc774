#pragma once
// A small reader of the protocol-buffer wire format, enough for geobuf. Every read is checked against the
// end of the buffer; malformed input throws Lumo::FormatException naming the byte offset, never reads
// past the buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Lumo::GeoTimeZone {

enum class WireType : std::uint8_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

class ProtobufReader {
public:
    // base: where data starts within the whole document, so that errors name the document's byte offsets.
    explicit ProtobufReader(std::span<const std::uint8_t> data, std::size_t base = 0) : m_data(data), m_base(base) {}

    bool AtEnd() const { return m_pos >= m_data.size(); }
    std::size_t Position() const { return m_pos; }

    // Reads a field key. Field number 0 and the group wire types (3, 4) are refused.
    struct Key {
        std::uint32_t field;
        WireType wire;
    };
    Key ReadKey();

    std::uint64_t ReadVarint();
    // A varint that must fit 32 bits (field lengths, counts, enum values).
    std::uint32_t ReadVarint32();
    // A zigzag-encoded signed varint (sint64).
    std::int64_t ReadSVarint();
    // The payload of a length-delimited field.
    std::span<const std::uint8_t> ReadBytes();
    std::string_view ReadString();
    // Skips the value of a field of the given wire type.
    void Skip(WireType wire);

    // Throws a FormatException "geobuf: <what> at byte <offset in the document>".
    [[noreturn]] void Fail(std::string_view what) const;

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_base;
    std::size_t m_pos = 0;
};

} // namespace Lumo::GeoTimeZone
