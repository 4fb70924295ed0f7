/*
 * Checks the team lookup. Indices 0 to 3 have fixed names and colours. Any other index, negatives
 * and both int32 extremes included, is named "TEAM n" and drawn in near-white. with_alpha replaces
 * only the alpha.
 */
#include "client/teams.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/client/window_fixture.h"

namespace Client {
namespace {

using ClientTest::color_near;

TEST(Teams, FourNamedTeamsAndEveryOtherIndexAsTeamNumberInNearWhite) {
    struct Case {
        int32_t team;
        const char* name;
        Color colour;
    };
    // color_near is called without a tolerance in this test, so each colour must match exactly.
    const Case cases[] = {
        {0, "BLUE", {102, 191, 255, 255}},
        {1, "ORANGE", {235, 150, 55, 255}},
        {2, "GREEN", {0, 228, 48, 255}},
        {3, "PURPLE", {200, 122, 255, 255}},
        {4, "TEAM 4", {245, 245, 245, 255}},
        {17, "TEAM 17", {245, 245, 245, 255}},
        {-1, "TEAM -1", {245, 245, 245, 255}},
        {INT_MAX, "TEAM 2147483647", {245, 245, 245, 255}},
        {INT_MIN, "TEAM -2147483648", {245, 245, 245, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(team_name(c.team), c.name) << c.team;
        EXPECT_TRUE(color_near(team_color(c.team), c.colour)) << c.team;
    }
}

TEST(Teams, WithAlphaKeepsTheColour) {
    // Team 1's orange must keep its red, green and blue while the alpha drops to 50.
    const Color faint = with_alpha(team_color(1), 50);
    EXPECT_TRUE(color_near(faint, {235, 150, 55, 50}));
}

}  // namespace
}  // namespace Client
