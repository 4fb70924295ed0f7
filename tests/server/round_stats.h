#pragma once

// The statistics of one round, read off the world around each step: deaths and kills (a wreck
// credited to the car that hit it last, anything else a suicide), flag grabs, returns and
// captures, rockets fired and mines laid. Event numbers and versions start again each round.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "proto/stats.h"
#include "sim/game_state.h"

namespace TestServer {

class RoundStats {
public:
    // What a step is compared against.
    struct Before {
        std::vector<bool> in_play;                   // per car, in the world's car order
        std::vector<std::optional<int32_t>> carrying;  // per car
        std::vector<std::optional<int32_t>> carriers;  // per flag
        std::vector<int32_t> scores;                 // per car: its team's captures
        int32_t next_rocket_id = 0;
        int32_t next_mine_id = 0;
    };

    // Most recent events sent with every stats message; older ones have been sent often enough.
    static constexpr std::size_t EVENTS_KEPT = 16;

    // A line for each car of the world at the start of the round.
    explicit RoundStats(const Sim::GameState& world);

    Before before(const Sim::GameState& world) const;
    // Counts what the step changed. Clears the flags' `returned_by`, which the step leaves set.
    void after(const Before& before, Sim::GameState& world);

    void end_round(std::optional<int32_t> winner);

    // The message to send; its version grows with every change, from 1.
    Proto::Stats message(int64_t round_ends_tick) const;
    int32_t version() const { return version_; }

private:
    Proto::StatLine* line(int32_t car_id);
    void add_event(uint8_t kind, int32_t actor, int32_t victim, int32_t team);

    std::vector<Proto::StatLine> lines_;
    std::deque<Proto::StatEvent> events_;
    int64_t next_event_seq_ = 1;
    int32_t version_ = 1;
    bool round_over_ = false;
    std::optional<int32_t> winner_;
};

// The team with the most captures; none when no team leads alone.
std::optional<int32_t> leading_team(const Sim::GameState& world);

}  // namespace TestServer
