#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace Proto {

// The body ended before a 16- or 32-bit field.
class EndOfFileError : public std::runtime_error {
public:
    EndOfFileError() : std::runtime_error("End of file reached") {}
};

// The body ended before an 8-bit field.
class NilAssertionError : public std::runtime_error {
public:
    NilAssertionError() : std::runtime_error("Nil assertion failed") {}
};

// A little-endian cursor over a datagram. Reading past the end fails by the width of the field
// asked for, and never touches a byte outside the datagram.
class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, std::size_t offset)
        : bytes_(bytes), pos_(offset < bytes.size() ? offset : bytes.size()) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }

    uint8_t u8() {
        if (remaining() < 1) throw NilAssertionError();
        return bytes_[pos_++];
    }
    uint16_t u16() {
        if (remaining() < 2) throw EndOfFileError();
        const auto value = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        if (remaining() < 4) throw EndOfFileError();
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_;
};

}  // namespace Proto
