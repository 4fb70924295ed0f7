/*
 * Reads the welcome message and the records inside it from JSON text. Each from_json starts from a
 * default-constructed value and hands it to Json::read_record with a static table giving, per key,
 * its name, whether it is Required, Default or Nullable, and a lambda that reads the value into
 * the matching member. Records nest through those lambdas: a ramp's rect uses RectDTO::from_json,
 * and the welcome reads lists and string-keyed tables of the other records. Of the readers here,
 * only Welcome::from_json then checks for the end of the text, so the others can read objects
 * embedded in a larger one.
 */
#include "proto/json_fields.h"
#include "proto/json_record.h"
#include "proto/welcome.h"

namespace Proto {

using Json::Field;
using Json::Presence;

Point Point::from_json(JsonReader& in) {
    static constexpr std::array<Field<Point>, 2> FIELDS{{
        {"x", Presence::Required, [](JsonReader& r, Point& p) { p.x = Json::read_f64(r); }},
        {"y", Presence::Required, [](JsonReader& r, Point& p) { p.y = Json::read_f64(r); }},
    }};
    Point point;
    Json::read_record(in, point, "Proto::Point", FIELDS);
    return point;
}

RectDTO RectDTO::from_json(JsonReader& in) {
    static constexpr std::array<Field<RectDTO>, 4> FIELDS{{
        {"x", Presence::Required, [](JsonReader& r, RectDTO& o) { o.x = Json::read_f64(r); }},
        {"y", Presence::Required, [](JsonReader& r, RectDTO& o) { o.y = Json::read_f64(r); }},
        {"w", Presence::Required, [](JsonReader& r, RectDTO& o) { o.w = Json::read_f64(r); }},
        {"h", Presence::Required, [](JsonReader& r, RectDTO& o) { o.h = Json::read_f64(r); }},
    }};
    RectDTO rect;
    Json::read_record(in, rect, "Proto::RectDTO", FIELDS);
    return rect;
}

RampDTO RampDTO::from_json(JsonReader& in) {
    // The rect key holds a whole RectDTO object, read with the same rules as a standalone
    // rectangle.
    static constexpr std::array<Field<RampDTO>, 4> FIELDS{{
        {"rect", Presence::Required,
         [](JsonReader& r, RampDTO& o) { o.rect = RectDTO::from_json(r); }},
        {"height", Presence::Required,
         [](JsonReader& r, RampDTO& o) { o.height = Json::read_f64(r); }},
        {"axis_x", Presence::Required,
         [](JsonReader& r, RampDTO& o) { o.axis_x = Json::read_bool(r); }},
        {"ascending", Presence::Required,
         [](JsonReader& r, RampDTO& o) { o.ascending = Json::read_bool(r); }},
    }};
    RampDTO ramp;
    Json::read_record(in, ramp, "Proto::RampDTO", FIELDS);
    return ramp;
}

CarState CarState::from_json(JsonReader& in) {
    using C = CarState;
    // The array length must match the entries listed. Keys marked Default may be left out and then
    // keep the member initializers, such as 3 nitro, 5 mines and 20 rockets; carrying is Nullable
    // and read as an optional team.
    static constexpr std::array<Field<C>, 21> FIELDS{{
        {"id", Presence::Required, [](JsonReader& r, C& c) { c.id = Json::read_i32(r); }},
        {"team", Presence::Required, [](JsonReader& r, C& c) { c.team = Json::read_i32(r); }},
        {"x", Presence::Required, [](JsonReader& r, C& c) { c.x = Json::read_f64(r); }},
        {"y", Presence::Required, [](JsonReader& r, C& c) { c.y = Json::read_f64(r); }},
        {"heading", Presence::Required, [](JsonReader& r, C& c) { c.heading = Json::read_f64(r); }},
        {"vx", Presence::Required, [](JsonReader& r, C& c) { c.vx = Json::read_f64(r); }},
        {"vy", Presence::Required, [](JsonReader& r, C& c) { c.vy = Json::read_f64(r); }},
        {"z", Presence::Default, [](JsonReader& r, C& c) { c.z = Json::read_f64(r); }},
        {"vz", Presence::Default, [](JsonReader& r, C& c) { c.vz = Json::read_f64(r); }},
        {"carrying", Presence::Nullable,
         [](JsonReader& r, C& c) { c.carrying = Json::read_optional_i32(r); }},
        {"impact", Presence::Required, [](JsonReader& r, C& c) { c.impact = Json::read_f64(r); }},
        {"health", Presence::Required, [](JsonReader& r, C& c) { c.health = Json::read_f64(r); }},
        {"avel", Presence::Required, [](JsonReader& r, C& c) { c.avel = Json::read_f64(r); }},
        {"respawn_in", Presence::Required,
         [](JsonReader& r, C& c) { c.respawn_in = Json::read_f64(r); }},
        {"protect", Presence::Required, [](JsonReader& r, C& c) { c.protect = Json::read_f64(r); }},
        {"nitro", Presence::Default, [](JsonReader& r, C& c) { c.nitro = Json::read_i32(r); }},
        {"nitro_time", Presence::Default,
         [](JsonReader& r, C& c) { c.nitro_time = Json::read_f64(r); }},
        {"fell", Presence::Default, [](JsonReader& r, C& c) { c.fell = Json::read_bool(r); }},
        {"mines", Presence::Default, [](JsonReader& r, C& c) { c.mines = Json::read_i32(r); }},
        {"turret", Presence::Default, [](JsonReader& r, C& c) { c.turret = Json::read_f64(r); }},
        {"rockets", Presence::Default, [](JsonReader& r, C& c) { c.rockets = Json::read_i32(r); }},
    }};
    CarState car;
    Json::read_record(in, car, "Proto::CarState", FIELDS);
    return car;
}

Welcome Welcome::from_json(JsonReader& in) {
    using W = Welcome;
    // kind is Default, so without the key the value keeps the "welcome" its constructor set; ramps
    // and round may also be absent, leaving no ramps and round 0.
    static constexpr std::array<Field<W>, 10> FIELDS{{
        {"kind", Presence::Default, [](JsonReader& r, W& w) { w.kind = Json::read_text(r); }},
        {"player_car_id", Presence::Required,
         [](JsonReader& r, W& w) { w.player_car_id = Json::read_i32(r); }},
        {"width", Presence::Required, [](JsonReader& r, W& w) { w.width = Json::read_f64(r); }},
        {"height", Presence::Required, [](JsonReader& r, W& w) { w.height = Json::read_f64(r); }},
        {"walls", Presence::Required,
         [](JsonReader& r, W& w) { w.walls = Json::read_list<RectDTO>(r); }},
        {"bases", Presence::Required,
         [](JsonReader& r, W& w) { w.bases = Json::read_table<RectDTO>(r); }},
        {"flag_homes", Presence::Required,
         [](JsonReader& r, W& w) { w.flag_homes = Json::read_table<Point>(r); }},
        {"cars", Presence::Required,
         [](JsonReader& r, W& w) { w.cars = Json::read_list<CarState>(r); }},
        {"ramps", Presence::Default,
         [](JsonReader& r, W& w) { w.ramps = Json::read_list<RampDTO>(r); }},
        {"round", Presence::Default, [](JsonReader& r, W& w) { w.round = Json::read_i32(r); }},
    }};
    Welcome welcome;
    Json::read_record(in, welcome, "Proto::Welcome", FIELDS);
    // Trailing text can only be checked once the whole object has been read; the nested records
    // are read without this check.
    Json::expect_end_of_text(in);
    return welcome;
}

}  // namespace Proto
