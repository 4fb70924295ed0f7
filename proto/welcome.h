#pragma once

// The welcome message and its records: plain values, readable by the simulation without linking
// the protocol library (only the JSON readers, declared here, live in proto/welcome_reader.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/message.h"
#include "sim/ordered_table.h"

namespace Proto {

class JsonReader;

// A position in world units.
struct Point {
    double x = 0.0;
    double y = 0.0;

    static Point from_json(JsonReader& in);
    friend bool operator==(const Point&, const Point&) = default;
};

// Axis-aligned rectangle: the corner with the smallest coordinates and the extents along x and y.
struct RectDTO {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    static RectDTO from_json(JsonReader& in);
    friend bool operator==(const RectDTO&, const RectDTO&) = default;
};

struct RampDTO {
    RectDTO rect;
    double height = 0.0;     // height of the high edge above the ground
    bool axis_x = false;     // the surface rises along x (else along y)
    bool ascending = false;  // it rises toward the larger coordinate of that axis

    static RampDTO from_json(JsonReader& in);
    friend bool operator==(const RampDTO&, const RampDTO&) = default;
};

// One car as the server describes it: an element of the welcome's car list and the unit of the
// binary snapshots. The defaults matter only to the welcome, whose cars may leave keys out.
struct CarState {
    int32_t id = 0;
    int32_t team = 0;
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    double z = 0.0;
    double vz = 0.0;
    std::optional<int32_t> carrying;  // team of the carried flag
    double impact = 0.0;
    double health = 0.0;
    double avel = 0.0;
    double respawn_in = 0.0;
    double protect = 0.0;
    int32_t nitro = 3;
    double nitro_time = 0.0;
    bool fell = false;
    int32_t mines = 5;
    double turret = 0.0;
    int32_t rockets = 20;

    static CarState from_json(JsonReader& in);
    friend bool operator==(const CarState&, const CarState&) = default;
};

// The start of a round. `bases` and `flag_homes` keep their keys as the text sent (team numbers
// written in decimal); the simulation converts them when it builds the world.
struct Welcome : ServerMessage {
    int32_t player_car_id = 0;
    double width = 0.0;
    double height = 0.0;
    std::vector<RectDTO> walls;
    Sim::OrderedTable<std::string, RectDTO> bases;
    Sim::OrderedTable<std::string, Point> flag_homes;
    std::vector<CarState> cars;
    std::vector<RampDTO> ramps;
    int32_t round = 0;

    Welcome() : ServerMessage("welcome") {}

    // Reads the whole body: the reader stands at the start of the text, and on return it has
    // checked that nothing but white space follows the object.
    static Welcome from_json(JsonReader& in);
    friend bool operator==(const Welcome&, const Welcome&) = default;
};

}  // namespace Proto
