/*
 * Packs each world car, flag, score, mine, rocket and crate into a SnapshotWriter and encodes them
 * into one datagram. The packed cars are returned beside the bytes so the caller can keep them as
 * a later baseline.
 */
#include "tests/server/snapshot_encoder.h"

#include <algorithm>
#include <cassert>

#include "tests/proto/snapshot_writer.h"
#include "tests/server/packing.h"

namespace TestServer {

EncodedSnapshot encode_snapshot(const Sim::GameState& world, uint32_t ack, Baseline baseline) {
    // The tick becomes the 32-bit snapshot id, so it must fit in 32 bits and not be 0.
    assert(world.tick >= 1 && world.tick <= 0xFFFFFFFF);
    ProtoTest::SnapshotWriter w;
    w.tick = static_cast<uint32_t>(world.tick);
    w.ack = ack;

    EncodedSnapshot out;
    out.cars.reserve(world.cars.size());
    for (const auto& [id, car] : world.cars) out.cars.push_back(pack_car(car));
    // A missing car list or a baseline id of 0 falls back to sending whole cars.
    if (baseline.cars && baseline.id != 0) {
        w.baseline = baseline.id;
        w.add_delta_cars(out.cars, *baseline.cars);
    } else {
        for (const Proto::PackedCar& car : out.cars) w.cars.push_back({car});
    }

    // The record counts are one byte for flags and scores: a world never holds more than four.
    for (const Sim::Flag& flag : world.flags) {
        if (w.flags.size() == 255) break;
        w.flags.push_back(pack_flag(flag));
    }
    // Scores have the same one-byte record count, so the same cap applies to them.
    for (const auto& [team, captures] : world.scores) {
        if (w.scores.size() == 255) break;
        w.scores.push_back(pack_score(team, captures));
    }
    // Mines, rockets and crates are written without a cap.
    for (const Sim::Mine& mine : world.mines) w.mines.push_back(pack_mine(mine));
    for (const Sim::Rocket& rocket : world.rockets) w.rockets.push_back(pack_rocket(rocket));
    for (const Sim::Crate& crate : world.crates) w.crates.push_back(pack_crate(crate));
    out.bytes = w.encode();
    return out;
}

}  // namespace TestServer
