/*
 * Reads a join refusal from a whole JSON body: each table entry pairs a key with a setter that
 * read_record uses to fill a fresh JoinReject, and then the text must end.
 */
#include "proto/join_reject.h"
#include "proto/json_fields.h"
#include "proto/json_record.h"

namespace Proto {

using Json::Field;
using Json::Presence;

JoinReject JoinReject::from_json(JsonReader& in) {
    using J = JoinReject;
    static constexpr std::array<Field<J>, 2> FIELDS{{
        {"kind", Presence::Default, [](JsonReader& r, J& j) { j.kind = Json::read_text(r); }},
        {"reason", Presence::Required, [](JsonReader& r, J& j) { j.reason = Json::read_text(r); }},
    }};
    JoinReject reject;
    Json::read_record(in, reject, "Proto::JoinReject", FIELDS);
    Json::expect_end_of_text(in);
    return reject;
}

}  // namespace Proto
