#pragma once

// The world's entities as snapshot records: every value quantised to its wire unit and clamped
// to the wire's range (positions ±8192, speeds ±4096, headings and turrets as 16-bit turns).
// Remaining times and health round up, so a car that is still out of play, protected, boosting
// or alive never arrives with a zero there and the client's prediction takes the same branch.

#include <cstdint>

#include "proto/snapshot.h"
#include "sim/entities.h"
#include "tests/proto/snapshot_writer.h"

namespace TestServer {

Proto::PackedCar pack_car(const Sim::Car& car);
ProtoTest::WireFlag pack_flag(const Sim::Flag& flag);
ProtoTest::WireMine pack_mine(const Sim::Mine& mine);
ProtoTest::WireRocket pack_rocket(const Sim::Rocket& rocket);
ProtoTest::WireCrate pack_crate(const Sim::Crate& crate);
ProtoTest::WireScore pack_score(int32_t team, int32_t captures);

// The building blocks, for the tests: `value` × `scale` rounded to nearest (ties to even) or up,
// then clamped to the type's range; NaN gives 0.
int16_t to_i16(double value, double scale);
uint16_t to_u16_up(double value, double scale);
uint8_t to_u8(double value, double scale);
uint8_t to_u8_up(double value, double scale);
// A car, mine or rocket id as the one byte the records hold; 255 stands for none in flags.
uint8_t id_byte(int32_t id);

}  // namespace TestServer
