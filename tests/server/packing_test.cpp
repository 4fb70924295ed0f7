/*
 * Checks the packing by packing Sim values and, for cars, unpacking them with Proto::to_car_state,
 * so each expectation pins both the scale and the clamp. Round-trip tolerances are half a wire
 * unit: 0.125 for positions at 4 per unit and 0.0625 for speeds at 8. The other records are
 * checked in raw wire units.
 */
#include "tests/server/packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "proto/snapshot.h"

namespace {

using TestServer::pack_car;

// One 16-bit turn step, a 65536th of the circle; rounding can be off by half of it.
constexpr double TURN_STEP = 2 * std::numbers::pi / 65536;

Sim::Car sample_car() {
    Sim::Car car(7, 2);
    car.pos = {1234.567, -987.654};
    car.z = 12.3;
    car.heading = 2.5;
    car.turret = -0.75;
    car.vel = {-321.77, 45.06};
    car.vz = -99.99;
    car.avel = -1.23456;
    car.health = 377.2;
    car.respawn_in = 0.0;
    car.protect = 1.234;
    car.nitro = 2;
    car.nitro_time = 3.21;
    car.impact = 97.0;
    car.mines = 4;
    car.rockets = 13;
    return car;
}

TEST(PackCar, RoundTripsWithinHalfAWireUnit) {
    const Sim::Car car = sample_car();
    const Proto::CarState s = Proto::to_car_state(pack_car(car));
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.team, 2);
    EXPECT_NEAR(s.x, car.pos.x, 0.125);
    EXPECT_NEAR(s.y, car.pos.y, 0.125);
    EXPECT_NEAR(s.z, car.z, 0.125);
    EXPECT_NEAR(s.heading, car.heading, TURN_STEP / 2);
    // -0.75 arrives as an angle in [0, 2π), so it reads back as 2π - 0.75.
    EXPECT_NEAR(s.turret, car.turret + 2 * std::numbers::pi, TURN_STEP / 2);  // sent as [0, 2π)
    EXPECT_NEAR(s.vx, car.vel.x, 0.0625);
    EXPECT_NEAR(s.vy, car.vel.y, 0.0625);
    EXPECT_NEAR(s.vz, car.vz, 0.0625);
    EXPECT_NEAR(s.avel, car.avel, 0.0005);
    // Impact travels in steps of 8, so the tolerance is half a step.
    EXPECT_NEAR(s.impact, car.impact, 4.0);
    EXPECT_EQ(s.nitro, 2);
    EXPECT_EQ(s.mines, 4);
    EXPECT_EQ(s.rockets, 13);
    EXPECT_FALSE(s.fell);
    EXPECT_FALSE(s.carrying.has_value());
}

// Remaining times and health round up: a car still out of play, protected, boosting or alive
// must not arrive with a zero, or the client's step takes another branch than the server's.
TEST(PackCar, TimesAndHealthRoundUpSoTheyNeverReachZeroEarly) {
    Sim::Car car = sample_car();
    car.health = 0.3;
    car.respawn_in = 0.001;
    car.protect = 0.0001;
    car.nitro_time = 0.002;
    const Proto::CarState s = Proto::to_car_state(pack_car(car));
    // 0.3 health rounds up to 1. A respawn of 0.001 s is 0.04 of a 1/40 step, which rounds up to
    // one whole step.
    EXPECT_EQ(s.health, 1.0);
    EXPECT_EQ(s.respawn_in, 1 / 40.0);
    EXPECT_EQ(s.protect, 1 / 100.0);
    EXPECT_EQ(s.nitro_time, 1 / 30.0);

    car.health = 0.0;
    car.respawn_in = car.protect = car.nitro_time = 0.0;
    const Proto::CarState zero = Proto::to_car_state(pack_car(car));
    EXPECT_EQ(zero.health, 0.0);
    EXPECT_EQ(zero.respawn_in, 0.0);
    EXPECT_EQ(zero.protect, 0.0);
    EXPECT_EQ(zero.nitro_time, 0.0);
}

TEST(PackCar, ValuesBeyondTheWireRangeAreClamped) {
    Sim::Car car = sample_car();
    car.pos = {10000.0, -10000.0};
    car.vel = {5000.0, -std::numeric_limits<double>::infinity()};
    car.avel = 40.0;
    car.health = 70000.0;
    car.respawn_in = 10.0;
    car.protect = 3.0;
    car.nitro_time = 9.0;
    car.impact = 5000.0;
    car.rockets = -3;
    car.z = std::numeric_limits<double>::quiet_NaN();
    const Proto::CarState s = Proto::to_car_state(pack_car(car));
    // 10000 × 4 = 40000 clamps to 32767 and reads back as 8191.75, while -40000 clamps to -32768,
    // which is -8192.
    EXPECT_EQ(s.x, 8191.75);
    EXPECT_EQ(s.y, -8192.0);
    EXPECT_EQ(s.vx, 4095.875);
    EXPECT_EQ(s.vy, -4096.0);
    // 40 × 1000 clamps to 32767, which is 32.767.
    EXPECT_EQ(s.avel, 32.767);
    EXPECT_EQ(s.health, 65535.0);
    // 10 × 40 = 400 clamps to 255, which is 6.375. Likewise protect 300 gives 2.55, nitro_time 270
    // gives 8.5 and impact 625 gives 2040.
    EXPECT_EQ(s.respawn_in, 6.375);
    EXPECT_EQ(s.protect, 2.55);
    EXPECT_EQ(s.nitro_time, 8.5);
    EXPECT_EQ(s.impact, 2040.0);
    // Rockets of -3 clamp to 0, and the NaN z becomes 0.
    EXPECT_EQ(s.rockets, 0);
    EXPECT_EQ(s.z, 0.0);
}

TEST(PackCar, BitsCarryTeamFallAndFlag) {
    struct Case {
        int32_t team;
        bool fell;
        std::optional<int32_t> carrying;
        uint8_t bits;
    };
    const Case cases[] = {
        {0, false, std::nullopt, 0x38},
        {3, true, std::nullopt, 0x3F},
        {1, false, 2, 0x11},
        {2, true, 0, 0x06},
    };
    for (const Case& c : cases) {
        Sim::Car car(1, c.team);
        car.fell = c.fell;
        car.carrying = c.carrying;
        const Proto::PackedCar p = pack_car(car);
        EXPECT_EQ(p.bits, c.bits) << c.team;
        const Proto::CarState s = Proto::to_car_state(p);
        EXPECT_EQ(s.team, c.team);
        EXPECT_EQ(s.fell, c.fell);
        EXPECT_EQ(s.carrying, c.carrying);
    }
}

TEST(PackCar, AnglesAreTurnsOfTheFullCircle) {
    struct Case {
        double angle;
        uint16_t raw;
    };
    const Case cases[] = {
        {0.0, 0}, {std::numbers::pi, 32768}, {-0.5, 60321}, {2 * std::numbers::pi - 1e-9, 0},
        {7.0, 7477},
    };
    for (const Case& c : cases) {
        Sim::Car car(1, 0);
        car.heading = c.angle;
        car.turret = c.angle;
        EXPECT_EQ(pack_car(car).heading, c.raw) << c.angle;
        EXPECT_EQ(pack_car(car).turret, c.raw) << c.angle;
    }
}

TEST(PackRecords, FlagsMinesRocketsAndCratesUseTheirUnits) {
    Sim::Flag flag;
    flag.team = 3;
    flag.pos = {100.1, 200.2};
    flag.at_home = false;
    flag.carrier = 5;
    const ProtoTest::WireFlag f = TestServer::pack_flag(flag);
    EXPECT_EQ(f.bits, 3);
    EXPECT_EQ(f.carrier, 5);
    // 100.1 × 4 = 400.4 rounds to 400 and 200.2 × 4 = 800.8 rounds to 801. The unset dropped_by
    // gives 255.
    EXPECT_EQ(f.x, 400);
    EXPECT_EQ(f.y, 801);
    EXPECT_EQ(f.dropped_by, 255);

    const ProtoTest::WireMine m =
        TestServer::pack_mine({70000, 5, 3, {-10.0, 9000.0}, true});
    EXPECT_EQ(m.id, 70000 - 65536);  // the wire's ids wrap
    // 0x85 is the armed bit 0x80 with team 5. A y of 9000 × 4 = 36000 clamps to 32767.
    EXPECT_EQ(m.bits, 0x85);
    EXPECT_EQ(m.owner, 3);
    EXPECT_EQ(m.x, -40);
    EXPECT_EQ(m.y, 32767);

    const ProtoTest::WireRocket r =
        TestServer::pack_rocket({9, 1, 2, {50.0, 60.0}, {1400.0, -1400.0}, 0.5});
    // 1400 × 8 = 11200 still fits the 16-bit range.
    EXPECT_EQ(r.vx, 11200);
    EXPECT_EQ(r.vy, -11200);
    EXPECT_EQ(r.fade, 128);  // 127.5 to the even neighbour

    const ProtoTest::WireCrate c =
        TestServer::pack_crate({4, Sim::CrateItem::Nitro, {1.0, 2.0}, 300.0, 61.234});
    EXPECT_EQ(c.item, 3);
    // Drop height is 300 × 4 = 1200. Age is 61.234 × 100 = 6123.4, which rounds to 6123.
    EXPECT_EQ(c.drop_height, 1200);
    EXPECT_EQ(c.age, 6123);

    EXPECT_EQ(TestServer::pack_score(2, 300).captures, 255);
}

}  // namespace
