#pragma once

// Colours and fixed texts of the heads-up display. raylib's own RED (230, 41, 55), GOLD
// (255, 203, 0), YELLOW (253, 249, 0), GREEN (0, 228, 48), WHITE and RAYWHITE (245, 245, 245) are
// used under their raylib names; the gauges borrow the map's FLOOR_COLOR and EDGE_COLOR.

#include <raylib.h>

#include <array>
#include <cstdint>

namespace Client {

// Filled nitro boxes and their label.
inline constexpr Color NITRO_COLOR{90, 210, 255, 255};
// Mine slots and their label: raylib's RED.
inline constexpr Color MINE_HUD_COLOR{230, 41, 55, 255};
// Rocket pips and their label; the alpha is chosen where it is used.
inline constexpr Color ROCKET_HUD_COLOR{255, 160, 40, 255};
// Fill of the scoreboard and the controls panel.
inline constexpr Color HUD_PANEL_FILL{10, 11, 16, 232};

// Lists of teams on screen (score lines, scoreboard) run in this order, skipping teams without a
// base in the arena.
inline constexpr std::array<int32_t, 4> TEAM_DISPLAY_ORDER = {3, 2, 0, 1};

// The rows of the controls panel: key, then what it does.
struct ControlsRow {
    const char* key;
    const char* action;
};
inline constexpr std::array<ControlsRow, 12> CONTROLS_HELP = {{
    {"W A S D  /  Arrows", "Drive"},
    {"Mouse", "Aim turret"},
    {"Left mouse", "Fire rocket"},
    {"Right mouse", "Drop mine"},
    {"Space", "Handbrake / drift"},
    {"Q", "Drop flag"},
    {"E", "Nitro boost"},
    {"M", "Toggle 2D map"},
    {"Tab (hold)", "Scoreboard"},
    {"H", "Show / hide this panel"},
    {"I", "Toggle FPS info"},
    {"Enter", "Toggle fullscreen"},
}};

}  // namespace Client
