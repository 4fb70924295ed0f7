#pragma once

// The raw cars of the snapshots sent in this round, so a later snapshot can be coded against one
// the client acknowledged. The client acknowledges the newest snapshot id its decoder recorded,
// which it holds as long as it has recorded nothing more than its window newer.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "proto/snapshot.h"
#include "tests/server/snapshot_encoder.h"

namespace TestServer {

class SnapshotHistory {
public:
    // Snapshots older than this many ticks behind the newest are forgotten and never used as a
    // baseline: well inside the client's window of 128, so the client still holds any it acked.
    static constexpr uint32_t KEEP = 64;

    void record(uint32_t id, std::vector<Proto::PackedCar> cars);
    // Notes an acknowledgement from an input made in this round.
    void acknowledge(uint32_t id);
    // The newest acknowledged snapshot still held, if any.
    Baseline baseline() const;
    void clear();

private:
    std::map<uint32_t, std::vector<Proto::PackedCar>> sent_;
    uint32_t acked_ = 0;
};

}  // namespace TestServer
