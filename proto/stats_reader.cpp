/*
 * Reads the stats message, its per-player lines and its events from JSON. Each goes through
 * read_record with a table of keys, presence rules and reader functions. Stats reads its players
 * and events lists with read_list and requires only white space after its own closing brace. Lines
 * and events are records inside those lists and do not check the end of the text.
 */
#include "proto/json_fields.h"
#include "proto/json_record.h"
#include "proto/stats.h"

namespace Proto {

using Json::Field;
using Json::Presence;

StatLine StatLine::from_json(JsonReader& in) {
    using L = StatLine;
    // Every counter is required, so a line that leaves one out fails after its closing brace,
    // naming the first missing key in table order. Keys written in this table's order let
    // read_record's hint match each one on the first compare.
    static constexpr std::array<Field<L>, 9> FIELDS{{
        {"id", Presence::Required, [](JsonReader& r, L& l) { l.id = Json::read_i32(r); }},
        {"team", Presence::Required, [](JsonReader& r, L& l) { l.team = Json::read_i32(r); }},
        {"grabs", Presence::Required, [](JsonReader& r, L& l) { l.grabs = Json::read_i32(r); }},
        {"captures", Presence::Required,
         [](JsonReader& r, L& l) { l.captures = Json::read_i32(r); }},
        {"returns", Presence::Required,
         [](JsonReader& r, L& l) { l.returns = Json::read_i32(r); }},
        {"rockets_fired", Presence::Required,
         [](JsonReader& r, L& l) { l.rockets_fired = Json::read_i32(r); }},
        {"mines_placed", Presence::Required,
         [](JsonReader& r, L& l) { l.mines_placed = Json::read_i32(r); }},
        {"kills", Presence::Required, [](JsonReader& r, L& l) { l.kills = Json::read_i32(r); }},
        {"deaths", Presence::Required, [](JsonReader& r, L& l) { l.deaths = Json::read_i32(r); }},
    }};
    StatLine line;
    Json::read_record(in, line, "Proto::StatLine", FIELDS);
    return line;
}

StatEvent StatEvent::from_json(JsonReader& in) {
    using E = StatEvent;
    // seq is read as 64-bit and kind through read_u8. Kinds other than the three named events are
    // kept as they are.
    static constexpr std::array<Field<E>, 5> FIELDS{{
        {"seq", Presence::Required, [](JsonReader& r, E& e) { e.seq = Json::read_i64(r); }},
        {"kind", Presence::Required, [](JsonReader& r, E& e) { e.kind = Json::read_u8(r); }},
        {"actor", Presence::Required, [](JsonReader& r, E& e) { e.actor = Json::read_i32(r); }},
        {"victim", Presence::Required, [](JsonReader& r, E& e) { e.victim = Json::read_i32(r); }},
        {"team", Presence::Required, [](JsonReader& r, E& e) { e.team = Json::read_i32(r); }},
    }};
    StatEvent event;
    Json::read_record(in, event, "Proto::StatEvent", FIELDS);
    return event;
}

Stats Stats::from_json(JsonReader& in) {
    using S = Stats;
    // Only version, players and events are required. The round fields are Default, so when absent
    // or null they stay 0, 0 and false. winner is Nullable: a null reaches read_optional_i32
    // itself and gives none. An absent winner also leaves none.
    static constexpr std::array<Field<S>, 8> FIELDS{{
        {"kind", Presence::Default, [](JsonReader& r, S& s) { s.kind = Json::read_text(r); }},
        {"version", Presence::Required,
         [](JsonReader& r, S& s) { s.version = Json::read_i32(r); }},
        {"players", Presence::Required,
         [](JsonReader& r, S& s) { s.players = Json::read_list<StatLine>(r); }},
        {"events", Presence::Required,
         [](JsonReader& r, S& s) { s.events = Json::read_list<StatEvent>(r); }},
        {"round_start_tick", Presence::Default,
         [](JsonReader& r, S& s) { s.round_start_tick = Json::read_i64(r); }},
        {"round_ends_tick", Presence::Default,
         [](JsonReader& r, S& s) { s.round_ends_tick = Json::read_i64(r); }},
        {"round_over", Presence::Default,
         [](JsonReader& r, S& s) { s.round_over = Json::read_bool(r); }},
        {"winner", Presence::Nullable,
         [](JsonReader& r, S& s) { s.winner = Json::read_optional_i32(r); }},
    }};
    Stats stats;
    Json::read_record(in, stats, "Proto::Stats", FIELDS);
    // Only the whole message makes this check; the nested lines and events never do.
    Json::expect_end_of_text(in);
    return stats;
}

}  // namespace Proto
