#pragma once

// The id-to-nickname table that the event feed and the heads-up display name players with.

#include "client/render/renderer.h"
#include "proto/roster.h"

namespace Client {

// Empties `names`, then stores each roster player's nick under its id, in roster order (a
// repeated id keeps the first entry's place and the last entry's nick).
void nick_table_from_roster(NickTable& names, const Proto::Roster& roster);

}  // namespace Client
