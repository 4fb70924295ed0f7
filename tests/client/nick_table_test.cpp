/*
 * Checks that filling a nick table from a roster drops every earlier entry, keeps the roster's
 * order and lets a repeated id take its later name.
 */
#include "client/nick_table.h"

#include <gtest/gtest.h>

namespace {

TEST(NickTable, RefilledFromTheRosterInItsOrder) {
    Client::NickTable names;
    names.set(99, "gone");
    Proto::Roster roster;
    roster.players = {{4, 0, "Ann"}, {2, 1, "Bo"}, {4, 0, "Ann again"}};
    Client::nick_table_from_roster(names, roster);
    std::vector<std::pair<int32_t, std::string>> entries(names.begin(), names.end());
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, std::string>>{{4, "Ann again"}, {2, "Bo"}}));
}

}  // namespace
