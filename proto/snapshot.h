#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/message.h"
#include "proto/welcome.h"
#include "sim/ordered_table.h"

namespace Proto {

// A car as it travels on the wire: raw quantised values, little-endian. Every record in memory
// is complete: the fields a snapshot sent merged over those of its baseline.
struct PackedCar {
    uint8_t id = 0;
    uint8_t bits = 0;  // team (bits 0-1), fell (bit 2), carried flag (bits 3-5, 7 = none)
    int16_t x = 0;     // quarter units
    int16_t y = 0;
    int16_t z = 0;
    uint16_t heading = 0;  // 1/65536 of a turn
    int16_t vx = 0;        // eighth units per second
    int16_t vy = 0;
    int16_t vz = 0;
    int16_t avel = 0;  // milliradians per second
    uint16_t health = 0;
    uint8_t respawn_in = 0;  // 1/40 s
    uint8_t protect = 0;     // 1/100 s
    uint8_t nitro = 0;
    uint8_t nitro_time = 0;  // 1/30 s
    uint8_t impact = 0;      // 8 units per second
    uint8_t mines = 0;
    uint16_t turret = 0;  // 1/65536 of a turn
    uint8_t rockets = 0;

    friend bool operator==(const PackedCar&, const PackedCar&) = default;
};

// Presence-mask bits of a car record, in wire order (ascending bit). Other bits carry no bytes.
namespace CarField {
inline constexpr uint32_t BITS = 0x1;
inline constexpr uint32_t X = 0x2;
inline constexpr uint32_t Y = 0x4;
inline constexpr uint32_t Z = 0x8;
inline constexpr uint32_t HEADING = 0x10;
inline constexpr uint32_t VX = 0x20;
inline constexpr uint32_t VY = 0x40;
inline constexpr uint32_t VZ = 0x80;
inline constexpr uint32_t AVEL = 0x100;
inline constexpr uint32_t HEALTH = 0x200;
inline constexpr uint32_t RESPAWN_IN = 0x400;
inline constexpr uint32_t PROTECT = 0x800;
inline constexpr uint32_t NITRO = 0x1000;
inline constexpr uint32_t NITRO_TIME = 0x2000;
inline constexpr uint32_t IMPACT = 0x4000;
inline constexpr uint32_t MINES = 0x8000;
inline constexpr uint32_t TURRET = 0x10000;
inline constexpr uint32_t ROCKETS = 0x20000;
inline constexpr uint32_t ALL = 0x3FFFF;
}  // namespace CarField

// The car a packed record describes, converted in double precision.
CarState to_car_state(const PackedCar& car);

struct FlagState {
    int32_t team = 0;
    double x = 0.0;
    double y = 0.0;
    std::optional<int32_t> carrier;
    bool at_home = false;
    std::optional<int32_t> dropped_by;

    friend bool operator==(const FlagState&, const FlagState&) = default;
};

struct MineState {
    int32_t id = 0;
    int32_t team = 0;
    double x = 0.0;
    double y = 0.0;
    int32_t owner = 0;
    bool armed = false;

    friend bool operator==(const MineState&, const MineState&) = default;
};

struct RocketState {
    int32_t id = 0;
    int32_t team = 0;
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    int32_t owner = 0;
    double fade = 0.0;  // 0 to 1: share of its time outside the arena used up

    friend bool operator==(const RocketState&, const RocketState&) = default;
};

struct CrateState {
    int32_t id = 0;
    uint8_t item = 0;  // raw; the session refuses values above 3
    double x = 0.0;
    double y = 0.0;
    double drop_height = 0.0;
    double age = 0.0;

    friend bool operator==(const CrateState&, const CrateState&) = default;
};

// One decoded server snapshot; every list in wire order.
struct Snapshot : ServerMessage {
    int64_t tick = 0;  // the snapshot id, 0 to 4294967295
    uint32_t ack = 0;  // last client input the server has applied
    std::vector<CarState> cars;
    std::vector<FlagState> flags;
    Sim::OrderedTable<std::string, int32_t> scores;  // decimal team -> captures
    std::vector<MineState> mines;
    std::vector<RocketState> rockets;
    std::vector<CrateState> crates;

    Snapshot() : ServerMessage("snapshot") {}

    // The cars by id, in the order the ids first appear; a repeated id keeps the later record's
    // values in the earlier record's place.
    static Sim::OrderedTable<int32_t, CarState> cars_by_id(const Snapshot& snapshot);

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

}  // namespace Proto
