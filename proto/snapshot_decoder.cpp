/*
 * Decodes delta-coded snapshot datagrams against stored baselines and keeps recent raw cars for
 * later datagrams. decode indexes the named baseline's cars by id for the shared body reader and
 * changes nothing. keep_baseline stores a car list, then trims the table by id window and then by
 * count.
 */
#include "proto/snapshot_decoder.h"

#include <utility>

#include "proto/byte_reader.h"
#include "proto/snapshot_wire.h"

namespace Proto {

std::optional<DeltaDecoder::Decoded> DeltaDecoder::decode(std::span<const uint8_t> datagram) const {
    ByteReader in(datagram, 1);  // past the tag, which the caller has dispatched on
    const SnapshotHeader header = read_snapshot_header(in);

    BaselineIndex index{};
    const BaselineIndex* baseline = nullptr;
    if (header.baseline != 0) {
        const std::vector<PackedCar>* cars = baselines_.find(header.baseline);
        if (cars == nullptr) return std::nullopt;
        for (const PackedCar& car : *cars) index[car.id] = &car;  // a later record wins
        baseline = &index;
    }

    Decoded out;
    out.snapshot.tick = header.tick;
    out.snapshot.ack = header.ack;
    read_snapshot_body(in, baseline, out.snapshot, out.cars);
    return out;
}

void DeltaDecoder::keep_baseline(uint32_t id, std::vector<PackedCar> cars) {
    baselines_.set(id, std::move(cars));

    std::vector<uint32_t> stale;
    for (const auto& [key, unused] : baselines_)
        if (key < id && id - key > BASELINE_WINDOW) stale.push_back(key);
    for (const uint32_t key : stale) baselines_.erase(key);

    while (baselines_.size() > MAX_BASELINES) {
        const uint32_t earliest = baselines_.begin()->first;
        // The id just stored survives the cap: when it is first in the table, the second entry
        // goes instead.
        baselines_.erase(earliest != id ? earliest : std::next(baselines_.begin())->first);
    }

    if (latest_id_ < id) latest_id_ = id;
}

}  // namespace Proto
