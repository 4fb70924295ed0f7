#pragma once

// The field type rules shared by every record reader: each reads the value at the reader's
// current place, fails with the texts of the protocol's JSON messages, and leaves the reader
// after the value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/json_reader.h"
#include "sim/ordered_table.h"

namespace Proto::Json {

// An Int within the signed 32-bit range, else "Can't read Int32" at the value.
int32_t read_i32(JsonReader& in);
// An Int within the signed 64-bit range.
int64_t read_i64(JsonReader& in);
// An Int from 0 to 255, else "Can't read UInt8" at the value.
uint8_t read_u8(JsonReader& in);
// An Int or a Float, else "Expecting int or float but was <kind>".
double read_f64(JsonReader& in);
bool read_bool(JsonReader& in);
std::string read_text(JsonReader& in);
// Null gives none; anything else but a 32-bit Int fails with
// "Couldn't parse (Int32 | Nil) from <the value as compact JSON>" at the value.
std::optional<int32_t> read_optional_i32(JsonReader& in);

// An array read element by element with Record::from_json.
template <typename Record>
std::vector<Record> read_list(JsonReader& in) {
    std::vector<Record> out;
    in.read_begin_array();
    while (in.kind() != JsonKind::EndArray) out.push_back(Record::from_json(in));
    in.read_end_array();
    return out;
}

// An object whose keys stay text and whose values are read with Record::from_json. A repeated
// key replaces the earlier value and keeps the earlier key's place.
template <typename Record>
Sim::OrderedTable<std::string, Record> read_table(JsonReader& in) {
    Sim::OrderedTable<std::string, Record> out;
    in.read_begin_object();
    while (in.kind() != JsonKind::EndObject) {
        std::string key(in.read_key());
        out.set(key, Record::from_json(in));
    }
    in.read_end_object();
    return out;
}

}  // namespace Proto::Json
