#pragma once

// One snapshot datagram of the server's world, its cars coded against a baseline the client
// holds or sent whole.

#include <cstdint>
#include <vector>

#include "proto/snapshot.h"
#include "proto/transport.h"
#include "sim/game_state.h"

namespace TestServer {

struct EncodedSnapshot {
    Proto::Datagram bytes;
    std::vector<Proto::PackedCar> cars;  // what the client will hold as this snapshot's baseline
};

// The world at its tick (the snapshot id, which must be 1 or more) with the given
// acknowledgement. With `baseline` (id and cars, the id not 0) each car sends only the fields
// that differ from the same car there; without one every field is sent.
struct Baseline {
    uint32_t id = 0;
    const std::vector<Proto::PackedCar>* cars = nullptr;
};
EncodedSnapshot encode_snapshot(const Sim::GameState& world, uint32_t ack, Baseline baseline = {});

}  // namespace TestServer
