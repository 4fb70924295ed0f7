#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/message.h"

namespace Proto {

class JsonReader;

// Event kinds the client shows; the reader accepts any value from 0 to 255.
inline constexpr uint8_t EVENT_KILL = 0;         // the actor killed the victim
inline constexpr uint8_t EVENT_SUICIDE = 1;      // the actor killed himself
inline constexpr uint8_t EVENT_FLAG_RETURN = 2;  // the actor returned the flag of `team`

// One player's counters for the round.
struct StatLine {
    int32_t id = 0;
    int32_t team = 0;
    int32_t grabs = 0;
    int32_t captures = 0;
    int32_t returns = 0;
    int32_t rockets_fired = 0;
    int32_t mines_placed = 0;
    int32_t kills = 0;
    int32_t deaths = 0;

    static StatLine from_json(JsonReader& in);
    friend bool operator==(const StatLine&, const StatLine&) = default;
};

struct StatEvent {
    int64_t seq = 0;    // event number; the session takes only numbers above the last taken
    uint8_t kind = 0;   // EVENT_KILL, EVENT_SUICIDE, EVENT_FLAG_RETURN or another value
    int32_t actor = 0;
    int32_t victim = 0;
    int32_t team = 0;

    static StatEvent from_json(JsonReader& in);
    friend bool operator==(const StatEvent&, const StatEvent&) = default;
};

// The statistics of the current round. `version` grows with each new message.
struct Stats : ServerMessage {
    int32_t version = 0;
    std::vector<StatLine> players;
    std::vector<StatEvent> events;
    int64_t round_start_tick = 0;
    int64_t round_ends_tick = 0;
    bool round_over = false;
    std::optional<int32_t> winner;  // none: no winner (a draw)

    Stats() : ServerMessage("stats") {}

    static Stats from_json(JsonReader& in);
    friend bool operator==(const Stats&, const Stats&) = default;
};

}  // namespace Proto
