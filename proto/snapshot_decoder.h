#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "proto/snapshot.h"
#include "sim/ordered_table.h"

namespace Proto {

// A baseline more than this many ids older than a newly recorded snapshot is dropped.
inline constexpr uint32_t BASELINE_WINDOW = 128;
// At most this many baselines are held. Ids that run backwards are never dropped by the window,
// so without a cap a misbehaving server could make the table grow without end; when it is
// exceeded the earliest recorded baselines go first. A server counting ticks upwards never
// reaches it (the window holds at most BASELINE_WINDOW + 1 ids).
inline constexpr std::size_t MAX_BASELINES = 2 * BASELINE_WINDOW;

// Decodes snapshot datagrams whose cars are delta-coded against earlier snapshots, keeping the
// raw cars of recent snapshots as baselines. The session owns one per round.
class DeltaDecoder {
public:
    struct Decoded {
        Snapshot snapshot;
        std::vector<PackedCar> cars;  // the complete raw cars, in wire order: the next baseline
    };

    // Decodes one tag-11 datagram (tag included). Nothing when it names a baseline this decoder
    // does not hold; then nothing after the header is read. Fails with EndOfFileError or
    // NilAssertionError when the datagram ends before a field. Changes no state.
    std::optional<Decoded> decode(std::span<const uint8_t> datagram) const;

    // Records `cars` as the baseline of snapshot `id`, drops baselines outside the window (ids
    // below `id` by more than BASELINE_WINDOW, as unsigned numbers) and raises latest_id.
    void keep_baseline(uint32_t id, std::vector<PackedCar> cars);

    // The highest snapshot id recorded so far; the session acknowledges it with every input.
    uint32_t latest_id() const { return latest_id_; }
    const Sim::OrderedTable<uint32_t, std::vector<PackedCar>>& baselines() const {
        return baselines_;
    }

private:
    uint32_t latest_id_ = 0;
    Sim::OrderedTable<uint32_t, std::vector<PackedCar>> baselines_;
};

}  // namespace Proto
