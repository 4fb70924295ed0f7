#pragma once

// How a team index is shown: its name and its colour. Teams 0 to 3 have their own; any other
// index, negative ones included, is "TEAM " and the number, in near-white.

#include <raylib.h>

#include <cstdint>
#include <string>

namespace Client {

inline constexpr int32_t TEAM_COUNT = 4;

// BLUE, ORANGE, GREEN, PURPLE for 0 to 3; otherwise "TEAM 7", "TEAM -1".
std::string team_name(int32_t team);

// Opaque: (102, 191, 255), (235, 150, 55), (0, 228, 48), (200, 122, 255) for 0 to 3; otherwise
// (245, 245, 245).
Color team_color(int32_t team);

// A colour's r, g and b with another alpha.
constexpr Color with_alpha(Color colour, unsigned char alpha) {
    return Color{colour.r, colour.g, colour.b, alpha};
}

}  // namespace Client
