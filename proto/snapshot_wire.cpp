/*
 * Reads a snapshot datagram's fixed header and its body of counted lists (cars, flags, scores,
 * mines, rockets, crates, in that order) and converts quantised wire values to doubles. Each car
 * starts from its baseline record, or from all zeros, and only the fields its presence mask names
 * are read over it. The merged raw record is kept for the next baseline and also converted to a
 * CarState. Counts come from the datagram, so what is reserved is capped by the bytes still left.
 */
#include "proto/snapshot_wire.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "sim/constants.h"

namespace Proto {

namespace {

using Sim::TWO_PI;

// Smallest byte count of each record, to bound what an announced count may reserve.
constexpr std::size_t CAR_RECORD_MIN = 5;  // id and presence mask
// These are fixed sizes that match the reads below: flag 7, mine 8, rocket 13 and crate 11 bytes.
constexpr std::size_t FLAG_RECORD = 7;
constexpr std::size_t MINE_RECORD = 8;
constexpr std::size_t ROCKET_RECORD = 13;
constexpr std::size_t CRATE_RECORD = 11;

// Gives at most as many records as the remaining bytes could hold: 1000 announced cars with 50
// bytes left reserve 10. The loops still run the announced count, so a short datagram fails in the
// reader rather than in a large allocation.
std::size_t room_for(std::size_t count, const ByteReader& in, std::size_t record_size) {
    return std::min(count, in.remaining() / record_size);
}

// Raw 16384 is a quarter turn: 16384 / 65536 × 2π = π/2.
double turn_fraction(uint16_t raw) { return raw * (1.0 / 65536.0) * TWO_PI; }

// 255 means no car; any other byte is an id.
std::optional<int32_t> car_id_or_none(uint8_t raw) {
    if (raw == 255) return std::nullopt;
    return raw;
}

PackedCar read_car(ByteReader& in, const BaselineIndex* baseline) {
    const uint8_t id = in.u8();
    const uint32_t mask = in.u32();
    PackedCar car;
    // The baseline record is copied whole first, so a field the mask leaves out keeps its baseline
    // value, or zero when there is no record for this id.
    if (baseline != nullptr && (*baseline)[id] != nullptr) car = *(*baseline)[id];
    car.id = id;
    using namespace CarField;
    // Fields are read in ascending bit order, which is the wire order. Mask 0x202 (X, HEALTH)
    // reads four bytes, x then health. Bits outside ALL read nothing.
    if (mask & BITS) car.bits = in.u8();
    if (mask & X) car.x = in.i16();
    if (mask & Y) car.y = in.i16();
    if (mask & Z) car.z = in.i16();
    if (mask & HEADING) car.heading = in.u16();
    if (mask & VX) car.vx = in.i16();
    if (mask & VY) car.vy = in.i16();
    if (mask & VZ) car.vz = in.i16();
    if (mask & AVEL) car.avel = in.i16();
    if (mask & HEALTH) car.health = in.u16();
    if (mask & RESPAWN_IN) car.respawn_in = in.u8();
    if (mask & PROTECT) car.protect = in.u8();
    if (mask & NITRO) car.nitro = in.u8();
    if (mask & NITRO_TIME) car.nitro_time = in.u8();
    if (mask & IMPACT) car.impact = in.u8();
    if (mask & MINES) car.mines = in.u8();
    if (mask & TURRET) car.turret = in.u16();
    if (mask & ROCKETS) car.rockets = in.u8();
    return car;
}

FlagState read_flag(ByteReader& in) {
    FlagState flag;
    const uint8_t bits = in.u8();
    // The team takes bits 0-1 and at-home bit 2; the other bits are ignored.
    flag.team = bits & 3;
    flag.at_home = (bits & 4) != 0;
    flag.carrier = car_id_or_none(in.u8());
    flag.x = in.i16() * 0.25;
    flag.y = in.i16() * 0.25;
    flag.dropped_by = car_id_or_none(in.u8());
    return flag;
}

MineState read_mine(ByteReader& in) {
    MineState mine;
    mine.id = in.u16();
    const uint8_t bits = in.u8();
    // A mine's team takes three bits, where a flag's takes two; bit 7 is armed.
    mine.team = bits & 7;
    mine.armed = (bits & 0x80) != 0;
    mine.owner = in.u8();
    mine.x = in.i16() * 0.25;
    mine.y = in.i16() * 0.25;
    return mine;
}

RocketState read_rocket(ByteReader& in) {
    RocketState rocket;
    rocket.id = in.u16();
    rocket.team = in.u8() & 7;
    rocket.owner = in.u8();
    rocket.x = in.i16() * 0.25;
    rocket.y = in.i16() * 0.25;
    rocket.vx = in.i16() * 0.125;
    rocket.vy = in.i16() * 0.125;
    // Raw 255 gives fade 1.
    rocket.fade = in.u8() / 255.0;
    return rocket;
}

CrateState read_crate(ByteReader& in) {
    CrateState crate;
    crate.id = in.u16();
    crate.item = in.u8();
    crate.x = in.i16() * 0.25;
    crate.y = in.i16() * 0.25;
    crate.drop_height = in.i16() * 0.25;
    // Raw 250 gives age 2.5.
    crate.age = in.u16() / 100.0;
    return crate;
}

}  // namespace

CarState to_car_state(const PackedCar& car) {
    CarState out;
    out.id = car.id;
    out.team = car.bits & 3;
    out.fell = (car.bits & 4) != 0;
    // Bits 3-5 hold the carried flag, and 7 leaves carrying unset. For example, bits 0x1D give
    // team 1, fell, carrying 3.
    const int carried = (car.bits >> 3) & 7;
    if (carried != 7) out.carrying = carried;
    out.x = car.x * 0.25;
    out.y = car.y * 0.25;
    out.z = car.z * 0.25;
    out.heading = turn_fraction(car.heading);
    out.vx = car.vx * 0.125;
    out.vy = car.vy * 0.125;
    out.vz = car.vz * 0.125;
    // Raw 1500 gives 1.5 radians per second.
    out.avel = car.avel / 1000.0;
    out.health = car.health;
    out.respawn_in = car.respawn_in / 40.0;
    out.protect = car.protect / 100.0;
    out.nitro = car.nitro;
    out.nitro_time = car.nitro_time / 30.0;
    // Raw 3 gives 24.
    out.impact = car.impact * 8.0;
    out.mines = car.mines;
    out.turret = turn_fraction(car.turret);
    out.rockets = car.rockets;
    return out;
}

SnapshotHeader read_snapshot_header(ByteReader& in) {
    SnapshotHeader header;
    header.tick = in.u32();
    header.ack = in.u32();
    header.baseline = in.u32();
    return header;
}

void read_snapshot_body(ByteReader& in, const BaselineIndex* baseline, Snapshot& out,
                        std::vector<PackedCar>& packed) {
    // packed and cars grow together, one entry per record in wire order, so index i names the same
    // car in both.
    const uint16_t car_count = in.u16();
    const std::size_t car_room = room_for(car_count, in, CAR_RECORD_MIN);
    packed.reserve(car_room);
    out.cars.reserve(car_room);
    for (uint32_t i = 0; i < car_count; ++i) {
        packed.push_back(read_car(in, baseline));
        out.cars.push_back(to_car_state(packed.back()));
    }

    const uint8_t flag_count = in.u8();
    out.flags.reserve(room_for(flag_count, in, FLAG_RECORD));
    for (uint32_t i = 0; i < flag_count; ++i) out.flags.push_back(read_flag(in));

    const uint8_t score_count = in.u8();
    // Scores reserve nothing. Each team byte becomes a decimal key, so team 2 is stored as "2"
    // with its capture count.
    for (uint32_t i = 0; i < score_count; ++i) {
        const uint8_t team = in.u8();
        const uint8_t captures = in.u8();
        out.scores.set(std::to_string(team), captures);
    }

    const uint16_t mine_count = in.u16();
    out.mines.reserve(room_for(mine_count, in, MINE_RECORD));
    for (uint32_t i = 0; i < mine_count; ++i) out.mines.push_back(read_mine(in));

    const uint16_t rocket_count = in.u16();
    out.rockets.reserve(room_for(rocket_count, in, ROCKET_RECORD));
    for (uint32_t i = 0; i < rocket_count; ++i) out.rockets.push_back(read_rocket(in));

    const uint16_t crate_count = in.u16();
    out.crates.reserve(room_for(crate_count, in, CRATE_RECORD));
    for (uint32_t i = 0; i < crate_count; ++i) out.crates.push_back(read_crate(in));
}

}  // namespace Proto
