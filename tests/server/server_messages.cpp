/*
 * Builds the server's JSON messages with JsonWriter and frames each one as a datagram: one tag
 * byte followed by the JSON text. Each encode_* function writes one object whose first member is a
 * kind string. Nested parts go through the write_rect and write_car helpers, and the finished
 * writer is handed to datagram(). Key names and nesting have to match what Proto::decode_server
 * reads, since the tests decode each datagram and compare it with the input.
 */
#include "tests/server/server_messages.h"

#include <algorithm>

#include "proto/message.h"
#include "tests/server/json_writer.h"

namespace TestServer {

namespace {

Proto::Datagram datagram(uint8_t tag, const JsonWriter& json) {
    // The size is the tag plus the text, so the JSON starts at byte 1 with no length prefix or
    // terminator.
    Proto::Datagram d(1 + json.text().size());
    d[0] = tag;
    std::copy(json.text().begin(), json.text().end(), d.begin() + 1);
    return d;
}

void write_rect(JsonWriter& j, const Proto::RectDTO& r) {
    j.begin_object();
    j.member("x", r.x);
    j.member("y", r.y);
    j.member("w", r.w);
    j.member("h", r.h);
    j.end_object();
}

// Every car field is written on each call, in a fixed order.
void write_car(JsonWriter& j, const Proto::CarState& c) {
    j.begin_object();
    j.member("id", c.id);
    j.member("team", c.team);
    j.member("x", c.x);
    j.member("y", c.y);
    j.member("heading", c.heading);
    j.member("vx", c.vx);
    j.member("vy", c.vy);
    j.member("z", c.z);
    j.member("vz", c.vz);
    j.member("carrying", c.carrying);
    j.member("impact", c.impact);
    j.member("health", c.health);
    j.member("avel", c.avel);
    j.member("respawn_in", c.respawn_in);
    j.member("protect", c.protect);
    j.member("nitro", c.nitro);
    j.member("nitro_time", c.nitro_time);
    j.member("fell", c.fell);
    j.member("mines", c.mines);
    j.member("turret", c.turret);
    j.member("rockets", c.rockets);
    j.end_object();
}

}  // namespace

Proto::Datagram encode_welcome(const Proto::Welcome& w) {
    JsonWriter j;
    j.begin_object();
    j.member("kind", "welcome");
    j.member("player_car_id", w.player_car_id);
    j.member("width", w.width);
    j.member("height", w.height);
    // Walls are an array of rectangles, while bases and flag homes below are objects keyed by
    // team.
    j.key("walls");
    j.begin_array();
    for (const Proto::RectDTO& wall : w.walls) write_rect(j, wall);
    j.end_array();
    j.key("bases");
    j.begin_object();
    for (const auto& [team, rect] : w.bases) {
        j.key(team);
        write_rect(j, rect);
    }
    j.end_object();
    j.key("flag_homes");
    j.begin_object();
    for (const auto& [team, home] : w.flag_homes) {
        j.key(team);
        j.begin_object();
        j.member("x", home.x);
        j.member("y", home.y);
        j.end_object();
    }
    j.end_object();
    j.key("cars");
    j.begin_array();
    for (const Proto::CarState& car : w.cars) write_car(j, car);
    j.end_array();
    j.key("ramps");
    j.begin_array();
    // Each ramp nests its rectangle under "rect" beside its own height, axis and direction fields.
    for (const Proto::RampDTO& ramp : w.ramps) {
        j.begin_object();
        j.key("rect");
        write_rect(j, ramp.rect);
        j.member("height", ramp.height);
        j.member("axis_x", ramp.axis_x);
        j.member("ascending", ramp.ascending);
        j.end_object();
    }
    j.end_array();
    // The round number is written after all the layout data.
    j.member("round", w.round);
    j.end_object();
    return datagram(Proto::TAG_WELCOME, j);
}

Proto::Datagram encode_reject(std::string_view reason) {
    JsonWriter j;
    j.begin_object();
    j.member("kind", "reject");
    // The reason goes to the writer as text; the tests check that quotes and a newline come back
    // intact.
    j.member("reason", reason);
    j.end_object();
    return datagram(Proto::TAG_REJECT, j);
}

Proto::Datagram encode_roster(const Proto::Roster& roster) {
    JsonWriter j;
    j.begin_object();
    j.member("kind", "roster");
    j.member("version", roster.version);
    j.key("players");
    j.begin_array();
    for (const Proto::RosterEntry& p : roster.players) {
        j.begin_object();
        j.member("id", p.id);
        j.member("team", p.team);
        j.member("nick", p.nick);
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return datagram(Proto::TAG_ROSTER, j);
}

Proto::Datagram encode_stats(const Proto::Stats& stats) {
    JsonWriter j;
    j.begin_object();
    j.member("kind", "stats");
    j.member("version", stats.version);
    j.key("players");
    j.begin_array();
    // The nine counters of each stat line are written as flat members of one object.
    for (const Proto::StatLine& s : stats.players) {
        j.begin_object();
        j.member("id", s.id);
        j.member("team", s.team);
        j.member("grabs", s.grabs);
        j.member("captures", s.captures);
        j.member("returns", s.returns);
        j.member("rockets_fired", s.rockets_fired);
        j.member("mines_placed", s.mines_placed);
        j.member("kills", s.kills);
        j.member("deaths", s.deaths);
        j.end_object();
    }
    j.end_array();
    j.key("events");
    j.begin_array();
    for (const Proto::StatEvent& e : stats.events) {
        j.begin_object();
        j.member("seq", e.seq);
        // The cast makes the writer take its integer form for the one-byte kind.
        j.member("kind", static_cast<int64_t>(e.kind));
        j.member("actor", e.actor);
        j.member("victim", e.victim);
        j.member("team", e.team);
        j.end_object();
    }
    j.end_array();
    j.member("round_start_tick", stats.round_start_tick);
    j.member("round_ends_tick", stats.round_ends_tick);
    j.member("round_over", stats.round_over);
    // An empty winner is written as null, and the tests check it decodes back as empty.
    j.member("winner", stats.winner);
    j.end_object();
    return datagram(Proto::TAG_STATS, j);
}

}  // namespace TestServer
