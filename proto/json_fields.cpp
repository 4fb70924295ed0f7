/*
 * Implements the field readers on top of JsonReader: the narrower integer types are consumed first
 * and range-checked after, while the other types forward straight to the reader's own read calls.
 */
#include "proto/json_fields.h"

#include <limits>

namespace Proto::Json {

namespace {

// Reads an Int and moves past it before checking its range, so a failure further on in the text
// that the move reveals comes first.
template <typename Int>
Int read_ranged(JsonReader& in, const char* failure) {
    // Taken before the read, so a range failure points at the value's start rather than past it.
    const JsonPosition at = in.position();
    const int64_t value = in.read_int();
    // Example: 300 read as UInt8 passes read_int but exceeds 255, so it fails with "Can't read
    // UInt8" at the 3; -1 fails the same way.
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        throw JsonError::at(failure, at);
    return static_cast<Int>(value);
}

}  // namespace

int32_t read_i32(JsonReader& in) { return read_ranged<int32_t>(in, "Can't read Int32"); }

int64_t read_i64(JsonReader& in) { return in.read_int(); }

uint8_t read_u8(JsonReader& in) { return read_ranged<uint8_t>(in, "Can't read UInt8"); }

double read_f64(JsonReader& in) { return in.read_float(); }

bool read_bool(JsonReader& in) { return in.read_bool(); }

std::string read_text(JsonReader& in) { return in.read_string(); }

std::optional<int32_t> read_optional_i32(JsonReader& in) {
    const JsonPosition at = in.position();
    // Kind and value are inspected without consuming, so a rejected value is still in place for
    // read_raw to render whole.
    if (in.kind() == JsonKind::Null) {
        in.next();
        return std::nullopt;
    }
    if (in.kind() == JsonKind::Int) {
        const int64_t value = in.int_value();
        if (value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max()) {
            in.next();
            return static_cast<int32_t>(value);
        }
    }
    // Reached for any non-null value that is not an in-range Int, such as a string, 1.5, or
    // 3000000000; read_raw consumes it as compact JSON.
    const std::string raw = in.read_raw();
    throw JsonError::at("Couldn't parse (Int32 | Nil) from " + raw, at);
}

}  // namespace Proto::Json
