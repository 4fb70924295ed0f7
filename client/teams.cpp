/*
 * Maps a team index to a name and a colour through two fixed tables, with a numbered name and
 * near-white for any index outside them.
 */
#include "client/teams.h"

#include <array>

namespace Client {

namespace {

constexpr std::array<const char*, TEAM_COUNT> TEAM_NAMES = {"BLUE", "ORANGE", "GREEN", "PURPLE"};
constexpr std::array<Color, TEAM_COUNT> TEAM_COLORS = {{
    {102, 191, 255, 255},
    {235, 150, 55, 255},
    {0, 228, 48, 255},
    {200, 122, 255, 255},
}};
constexpr Color OTHER_TEAM_COLOR{245, 245, 245, 255};

// Guards both lookups, so negative indices also take the fallback.
bool known(int32_t team) {
    return team >= 0 && team < TEAM_COUNT;
}

}  // namespace

std::string team_name(int32_t team) {
    if (known(team)) return TEAM_NAMES[team];
    return "TEAM " + std::to_string(team);
}

Color team_color(int32_t team) {
    return known(team) ? TEAM_COLORS[team] : OTHER_TEAM_COLOR;
}

}  // namespace Client
