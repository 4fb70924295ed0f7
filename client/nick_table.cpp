/*
 * Rebuilds the id-to-nickname table from a server roster, replacing its whole content.
 */
#include "client/nick_table.h"

namespace Client {

void nick_table_from_roster(NickTable& names, const Proto::Roster& roster) {
    names.clear();
    for (const Proto::RosterEntry& player : roster.players) names.set(player.id, player.nick);
}

}  // namespace Client
