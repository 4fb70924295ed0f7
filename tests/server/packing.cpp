/*
 * Turns simulation entities into snapshot records. Each field is scaled to its wire unit, rounded
 * and passed through clamped() before the narrowing cast, so no out-of-range double reaches a
 * cast. Car, owner and flag ids become one byte through id_byte, while mine, rocket and crate ids
 * keep only their low 16 bits.
 */
#include "tests/server/packing.h"

#include <algorithm>
#include <cmath>

#include "proto/input_message.h"

namespace TestServer {

namespace {

// 255 in a flag's carrier or dropped_by byte means none. id_byte never yields it, because it
// clamps to 254.
constexpr uint8_t NO_ID = 255;
// 7 in a car's three carrying bits means no flag. Carried team numbers are clamped to 0 to 6, so
// they never collide with it.
constexpr uint8_t NOT_CARRYING = 7;

double clamped(double v, double low, double high) {
    // std::clamp returns NaN unchanged, since both of its comparisons are false, and casting NaN
    // to an integer is undefined, so NaN is mapped to 0 first.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, low, high);
}

uint8_t optional_id(const std::optional<int32_t>& id) { return id ? id_byte(*id) : NO_ID; }

// The cast is taken modulo 65536, so id 70000 goes out as 4464.
uint16_t wire_id(int32_t id) { return static_cast<uint16_t>(id); }  // the wire's ids wrap

}  // namespace

int16_t to_i16(double value, double scale) {
    return static_cast<int16_t>(clamped(std::rint(value * scale), -32768.0, 32767.0));
}

uint16_t to_u16_up(double value, double scale) {
    // Rounds up, so 0.3 health becomes 1, while exactly 0 stays 0.
    return static_cast<uint16_t>(clamped(std::ceil(value * scale), 0.0, 65535.0));
}

uint8_t to_u8(double value, double scale) {
    return static_cast<uint8_t>(clamped(std::rint(value * scale), 0.0, 255.0));
}

uint8_t to_u8_up(double value, double scale) {
    return static_cast<uint8_t>(clamped(std::ceil(value * scale), 0.0, 255.0));
}

uint8_t id_byte(int32_t id) { return static_cast<uint8_t>(std::clamp(id, 0, 254)); }

Proto::PackedCar pack_car(const Sim::Car& car) {
    Proto::PackedCar p;
    p.id = id_byte(car.id);
    const int carrying = car.carrying ? std::clamp(*car.carrying, 0, 6) : NOT_CARRYING;
    // Team sits in bits 0 and 1, fell in bit 2, and the carried flag's team in bits 3 to 5. Team 1
    // carrying 2 gives 1 | 2 << 3 = 0x11.
    p.bits = static_cast<uint8_t>((car.team & 3) | (car.fell ? 4 : 0) | carrying << 3);
    p.x = to_i16(car.pos.x, 4.0);
    p.y = to_i16(car.pos.y, 4.0);
    p.z = to_i16(car.z, 4.0);
    p.heading = Proto::quantise_angle(car.heading);
    p.vx = to_i16(car.vel.x, 8.0);
    p.vy = to_i16(car.vel.y, 8.0);
    p.vz = to_i16(car.vz, 8.0);
    p.avel = to_i16(car.avel, 1000.0);
    p.health = to_u16_up(car.health, 1.0);
    p.respawn_in = to_u8_up(car.respawn_in, 40.0);
    p.protect = to_u8_up(car.protect, 100.0);
    p.nitro = to_u8(car.nitro, 1.0);
    p.nitro_time = to_u8_up(car.nitro_time, 30.0);
    // Impact travels in steps of 8, so its range is 0 to 2040.
    p.impact = to_u8(car.impact, 1.0 / 8.0);
    p.mines = to_u8(car.mines, 1.0);
    p.turret = Proto::quantise_angle(car.turret);
    p.rockets = to_u8(car.rockets, 1.0);
    return p;
}

ProtoTest::WireFlag pack_flag(const Sim::Flag& flag) {
    ProtoTest::WireFlag w;
    w.bits = static_cast<uint8_t>((flag.team & 3) | (flag.at_home ? 4 : 0));
    w.carrier = optional_id(flag.carrier);
    w.x = to_i16(flag.pos.x, 4.0);
    w.y = to_i16(flag.pos.y, 4.0);
    w.dropped_by = optional_id(flag.dropped_by);
    return w;
}

ProtoTest::WireMine pack_mine(const Sim::Mine& mine) {
    ProtoTest::WireMine w;
    w.id = wire_id(mine.id);
    w.bits = static_cast<uint8_t>((mine.team & 7) | (mine.armed ? 0x80 : 0));
    w.owner = id_byte(mine.owner);
    w.x = to_i16(mine.pos.x, 4.0);
    w.y = to_i16(mine.pos.y, 4.0);
    return w;
}

ProtoTest::WireRocket pack_rocket(const Sim::Rocket& rocket) {
    ProtoTest::WireRocket w;
    w.id = wire_id(rocket.id);
    w.bits = static_cast<uint8_t>(rocket.team & 7);
    w.owner = id_byte(rocket.owner);
    w.x = to_i16(rocket.pos.x, 4.0);
    w.y = to_i16(rocket.pos.y, 4.0);
    w.vx = to_i16(rocket.vel.x, 8.0);
    w.vy = to_i16(rocket.vel.y, 8.0);
    w.fade = to_u8(rocket.fade, 255.0);
    return w;
}

ProtoTest::WireCrate pack_crate(const Sim::Crate& crate) {
    ProtoTest::WireCrate w;
    w.id = wire_id(crate.id);
    w.item = static_cast<uint8_t>(crate.item);
    w.x = to_i16(crate.pos.x, 4.0);
    w.y = to_i16(crate.pos.y, 4.0);
    w.drop_height = to_i16(crate.drop_height, 4.0);
    // Age travels in hundredths, rounded to nearest, so 61.234 becomes 6123; the largest value
    // sent is 655.35.
    w.age = static_cast<uint16_t>(clamped(std::rint(crate.age * 100.0), 0.0, 65535.0));
    return w;
}

ProtoTest::WireScore pack_score(int32_t team, int32_t captures) {
    // Captures above 255 saturate at 255 instead of wrapping.
    return {static_cast<uint8_t>(std::clamp(team, 0, 255)),
            static_cast<uint8_t>(std::clamp(captures, 0, 255))};
}

}  // namespace TestServer
