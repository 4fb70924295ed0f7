#pragma once

// The byte layout of a snapshot datagram, shared by decode_server (full snapshots only) and the
// delta decoder.

#include <array>
#include <cstdint>
#include <vector>

#include "proto/byte_reader.h"
#include "proto/snapshot.h"

namespace Proto {

struct SnapshotHeader {
    uint32_t tick = 0;
    uint32_t ack = 0;
    uint32_t baseline = 0;  // id of the snapshot absent car fields refer to; 0 = none
};

// Car id to the baseline's record of that car (null: none). Ids are bytes, so every id indexes
// the table without a further check.
using BaselineIndex = std::array<const PackedCar*, 256>;

// Tick, acknowledged input and baseline id, from the reader's place (offset 1).
SnapshotHeader read_snapshot_header(ByteReader& in);

// Everything after the header. A car starts from its baseline record when `baseline` holds one,
// else from all zeros. Bytes after the crate records are ignored.
void read_snapshot_body(ByteReader& in, const BaselineIndex* baseline, Snapshot& out,
                        std::vector<PackedCar>& packed);

}  // namespace Proto
