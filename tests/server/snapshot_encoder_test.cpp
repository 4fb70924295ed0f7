/*
 * Checks encode_snapshot against the client's DeltaDecoder. A full snapshot of a busy world must
 * decode to the quantised world, and a delta against a kept baseline must be smaller yet decode to
 * the same cars as a full snapshot.
 */
#include "tests/server/snapshot_encoder.h"

#include <gtest/gtest.h>

#include "proto/snapshot_decoder.h"
#include "sim/step.h"
#include "tests/server/arena.h"
#include "tests/server/packing.h"

namespace {

using TestServer::encode_snapshot;

// A round's world a few steps in, with a mine, a rocket, a crate, a carried flag and a score.
Sim::GameState busy_world() {
    Sim::GameState world = Sim::GameState::from_welcome(TestServer::make_welcome({4, 5}, 1));
    world.mines.push_back({1, 0, 1, {1500.3, 2000.6}, true});
    world.rockets.push_back({2, 1, 2, {3000.0, 1000.0}, {1400.0, 0.0}, 0.25});
    world.crates.push_back({3, Sim::CrateItem::Health, {3500.0, 2900.0}, 120.0, 0.0});
    world.flags[1].carrier = 1;
    world.flags[1].at_home = false;
    world.cars.find(1)->carrying = 1;
    world.scores.set(2, 4);
    // Tick 42 becomes the snapshot id that the delta test later uses as its baseline.
    world.tick = 42;
    return world;
}

TEST(EncodeSnapshot, AFullSnapshotDecodesToTheQuantisedWorld) {
    const Sim::GameState world = busy_world();
    const TestServer::EncodedSnapshot out = encode_snapshot(world, 17);
    Proto::DeltaDecoder decoder;
    const auto decoded = decoder.decode(out.bytes);
    ASSERT_TRUE(decoded);
    const Proto::Snapshot& s = decoded->snapshot;
    EXPECT_EQ(s.tick, 42);
    EXPECT_EQ(s.ack, 17u);
    // The decoder's raw cars must equal the encoder's packed cars, which are what a later baseline
    // is built from.
    EXPECT_EQ(decoded->cars, out.cars);
    ASSERT_EQ(s.cars.size(), world.cars.size());
    std::size_t i = 0;
    for (const auto& [id, car] : world.cars) {
        // The expected car goes through pack_car, so it carries the same quantisation as the wire.
        EXPECT_EQ(s.cars[i], Proto::to_car_state(TestServer::pack_car(car))) << id;
        ++i;
    }
    ASSERT_EQ(s.flags.size(), 4u);
    EXPECT_EQ(s.flags[1].carrier, 1);
    EXPECT_FALSE(s.flags[1].at_home);
    EXPECT_TRUE(s.flags[0].at_home);
    ASSERT_EQ(s.scores.size(), 1u);
    // Scores decode keyed by text, so team 2 is looked up as "2".
    EXPECT_EQ(*s.scores.find("2"), 4);
    ASSERT_EQ(s.mines.size(), 1u);
    // The mine placed at x 1500.3 reads back as 1500.25 after quantisation.
    EXPECT_EQ(s.mines[0].x, 1500.25);
    EXPECT_TRUE(s.mines[0].armed);
    ASSERT_EQ(s.rockets.size(), 1u);
    EXPECT_EQ(s.rockets[0].vx, 1400.0);
    EXPECT_EQ(s.rockets[0].owner, 2);
    ASSERT_EQ(s.crates.size(), 1u);
    EXPECT_EQ(s.crates[0].item, 1);
    EXPECT_EQ(s.crates[0].drop_height, 120.0);
}

TEST(EncodeSnapshot, ADeltaSnapshotSendsOnlyChangedFieldsAndDecodesToTheSameCars) {
    Sim::GameState world = busy_world();
    const TestServer::EncodedSnapshot first = encode_snapshot(world, 0);
    Proto::DeltaDecoder decoder;
    // The decoder must keep the first snapshot's cars under id 42, the world's tick, before it can
    // apply a delta that names that baseline.
    decoder.keep_baseline(42, decoder.decode(first.bytes)->cars);

    Sim::step(world, Sim::Input{1, 1.0, 0.5}, 1.0 / 30.0, Sim::Config{});
    const TestServer::EncodedSnapshot full = encode_snapshot(world, 1);
    // The delta is coded against the first snapshot's packed cars under baseline id 42.
    const TestServer::EncodedSnapshot delta = encode_snapshot(world, 1, {42, &first.cars});
    EXPECT_LT(delta.bytes.size(), full.bytes.size());
    const auto decoded = decoder.decode(delta.bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->cars, full.cars);
    // Both decodings must yield the same car states, not just the same packed cars.
    EXPECT_EQ(decoded->snapshot.cars, decoder.decode(full.bytes)->snapshot.cars);
    EXPECT_EQ(delta.bytes[9], 42);  // the baseline id, little-endian
}

}  // namespace
