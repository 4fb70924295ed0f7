/*
 * Reads the roster message and its entries from JSON. Each from_json gives read_record a table of
 * key, presence rule and reader per field. Roster reads its players through
 * read_list<RosterEntry>, then requires the text to end after its closing brace.
 */
#include "proto/json_fields.h"
#include "proto/json_record.h"
#include "proto/roster.h"

namespace Proto {

using Json::Field;
using Json::Presence;

RosterEntry RosterEntry::from_json(JsonReader& in) {
    using E = RosterEntry;
    // All three keys are required. A missing one fails after the entry's closing brace, naming the
    // record and the first missing key in table order.
    static constexpr std::array<Field<E>, 3> FIELDS{{
        {"id", Presence::Required, [](JsonReader& r, E& e) { e.id = Json::read_i32(r); }},
        {"team", Presence::Required, [](JsonReader& r, E& e) { e.team = Json::read_i32(r); }},
        {"nick", Presence::Required, [](JsonReader& r, E& e) { e.nick = Json::read_text(r); }},
    }};
    RosterEntry entry;
    Json::read_record(in, entry, "Proto::RosterEntry", FIELDS);
    return entry;
}

Roster Roster::from_json(JsonReader& in) {
    using R = Roster;
    // kind is Default: an absent or null kind keeps the constructor's "roster", and a present one
    // replaces it without being checked.
    static constexpr std::array<Field<R>, 3> FIELDS{{
        {"kind", Presence::Default, [](JsonReader& r, R& o) { o.kind = Json::read_text(r); }},
        {"version", Presence::Required,
         [](JsonReader& r, R& o) { o.version = Json::read_i32(r); }},
        {"players", Presence::Required,
         [](JsonReader& r, R& o) { o.players = Json::read_list<RosterEntry>(r); }},
    }};
    Roster roster;
    Json::read_record(in, roster, "Proto::Roster", FIELDS);
    Json::expect_end_of_text(in);
    return roster;
}

}  // namespace Proto
