#pragma once

// The event feed: short coloured lines in the heads-up log for what happens in the game. Kills
// and flag returns come from the server's statistics events; joins, leaves, grabs and scores are
// found by comparing each frame's view with the one remembered a frame earlier. Also the
// id-to-nickname table, refilled from the server's rosters, that the feed and the scoreboard
// name players with.
//
// The feed only builds lines and hands them to Renderer::log, so it needs no window.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "client/render/renderer.h"
#include "proto/client_session.h"
#include "proto/roster.h"
#include "proto/stats.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"

namespace Client {

// Empties `names`, then stores each roster player's nick under its id, in roster order (a
// repeated id keeps the first entry's place and the last entry's nick).
void nick_table_from_roster(NickTable& names, const Proto::Roster& roster);

// A player's label for team t: the nickname when `names` has the id, else team_name(t); always
// in team_color(t).
FeedSegment player_label(const NickTable& names, int32_t id, int32_t team);

class EventFeed {
public:
    // The renderer whose log receives the lines.
    Renderer& renderer;
    // Player id -> nickname; the very table the renderer's scoreboard reads.
    std::shared_ptr<NickTable> names;
    // Car id -> team, as the previous view showed them.
    Sim::OrderedTable<int32_t, int32_t> teams;
    // Flag team -> id of the car carrying that flag (none: not carried), as the previous view
    // showed them. Flags missing from a view keep their last entry.
    Sim::OrderedTable<int32_t, std::optional<int32_t>> carriers;
    // False until a first view has been remembered: that view gives no lines.
    bool initialized = false;

    // Empty tables, not initialized.
    EventFeed(Renderer& renderer, std::shared_ptr<NickTable> names);

    // Takes the session's new statistics events (leaving its list empty) and logs a line for
    // each kill, suicide and flag return, in event order; other kinds are taken without a line.
    void report_events(Proto::ClientSession& session);
    void report_events(std::vector<Proto::StatEvent>& new_events);

    // Logs joins, leaves, then grabs and scores flag by flag, from the differences between the
    // remembered view and this one, then remembers this one. The own car never joins or leaves;
    // `own_team` is −1 while the view has no own car. The first call only remembers.
    void observe(const Sim::GameState& view, int32_t own_car_id, int32_t own_team);

    // Teams afresh from the view's cars; carriers written over for the view's flags.
    void remember(const Sim::GameState& view);
};

}  // namespace Client
