#pragma once

// The record-reading steps shared by every message: a record is an object whose keys name its
// fields; unknown keys are skipped, repeated keys are read again and the last one decides,
// failures inside a field gain a context line naming the record and the key, and the first
// required field not seen is reported after the closing brace.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "proto/json_reader.h"

namespace Proto::Json {

enum class Presence : unsigned char {
    Required,  // must be present and not null
    Default,   // absent or null keeps the record's default (or an earlier member's value)
    Nullable,  // the field reads null itself, as none
};

template <typename Record>
struct Field {
    std::string_view key;
    Presence presence;
    void (*read)(JsonReader&, Record&);
};

template <typename Record, std::size_t N>
void read_record(JsonReader& in, Record& record, std::string_view name,
                 const std::array<Field<Record>, N>& fields) {
    const JsonPosition start = in.position();
    try {
        in.expect(JsonKind::BeginObject);
    } catch (const JsonError& e) {
        throw e.within(name, {}, start);
    }
    // Only a value of the wrong kind names the record alone: what the move into the object
    // reads ahead (the first key or the closing brace) fails as the enclosing value's failure.
    in.read_begin_object();
    std::array<bool, N> seen{};
    std::size_t hint = 0;  // servers write keys in declaration order: look there first
    while (in.kind() != JsonKind::EndObject) {
        const JsonPosition key_at = in.position();
        const std::string_view key = in.read_key();
        std::size_t index = N;
        if (hint < N && fields[hint].key == key) {
            index = hint;
        } else {
            for (std::size_t i = 0; i < N; ++i) {
                if (fields[i].key == key) {
                    index = i;
                    break;
                }
            }
        }
        if (index == N) {
            in.skip();
            continue;
        }
        hint = index + 1;
        const Field<Record>& field = fields[index];
        try {
            if (field.presence == Presence::Default && in.kind() == JsonKind::Null) {
                in.next();
                continue;
            }
            field.read(in, record);
            seen[index] = true;
        } catch (const JsonError& e) {
            throw e.within(name, field.key, key_at);
        }
    }
    in.read_end_object();
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].presence == Presence::Required && !seen[i]) {
            const JsonError missing("Missing JSON attribute: " + std::string(fields[i].key));
            throw missing.within(name, fields[i].key, start);
        }
    }
}

// A message is the whole text: after its closing brace only white space may follow. The reader
// checks the token after the brace as soon as it steps onto the brace: while the last member's
// value is read (a failure there names that member, unless it was skipped), or on entering an
// empty object; this states the rule where it is relied on.
inline void expect_end_of_text(JsonReader& in) { in.expect(JsonKind::Eof); }

}  // namespace Proto::Json
