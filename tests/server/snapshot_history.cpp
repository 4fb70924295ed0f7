#include "tests/server/snapshot_history.h"

namespace TestServer {

void SnapshotHistory::record(uint32_t id, std::vector<Proto::PackedCar> cars) {
    sent_[id] = std::move(cars);
    while (!sent_.empty() && id - sent_.begin()->first > KEEP) sent_.erase(sent_.begin());
}

void SnapshotHistory::acknowledge(uint32_t id) {
    // Acknowledgements can arrive out of order; only an id this round sent counts.
    if (id > acked_ && sent_.contains(id)) acked_ = id;
}

Baseline SnapshotHistory::baseline() const {
    auto held = sent_.find(acked_);
    if (acked_ == 0 || held == sent_.end()) return {};
    return {acked_, &held->second};
}

void SnapshotHistory::clear() {
    sent_.clear();
    acked_ = 0;
}

}  // namespace TestServer
