#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "proto/message.h"

namespace Proto {

class JsonReader;

struct RosterEntry {
    int32_t id = 0;    // the player's car id
    int32_t team = 0;
    std::string nick;

    static RosterEntry from_json(JsonReader& in);
    friend bool operator==(const RosterEntry&, const RosterEntry&) = default;
};

// The players in the arena. `version` grows with each new roster.
struct Roster : ServerMessage {
    int32_t version = 0;
    std::vector<RosterEntry> players;

    Roster() : ServerMessage("roster") {}

    static Roster from_json(JsonReader& in);
    friend bool operator==(const Roster&, const Roster&) = default;
};

}  // namespace Proto
