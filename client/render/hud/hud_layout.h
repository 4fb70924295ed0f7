#pragma once

// Layout of the upper heads-up display and the own car's panel: round clock, team score lines
// with their pop, gauges, nitro boxes, mine slots, rocket pips, "WRECKED" and the flag banners.
// Pure arithmetic and text building into a HudPicture; no raylib calls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/render/hud/hud_picture.h"
#include "proto/stats.h"
#include "sim/config.h"
#include "sim/entities.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"

namespace Client {

// Letter spacing of heads-up text: the size over 12, worked out in double precision and drawn
// as a float.
inline float hud_spacing(int size) {
    return float(size / 12.0);
}

// a / b rounded toward negative infinity, for b > 0: positions halve differences that may be
// negative (a panel taller than the window).
inline int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Teams of TEAM_DISPLAY_ORDER that have a base in the arena, in that order. None without an
// arena.
std::vector<int32_t> listed_teams(const Sim::GameState& view);

// --- Round clock -----------------------------------------------------------------------------

inline constexpr int CLOCK_SIZE = 69;
inline constexpr float CLOCK_SPACING = 5.75f;
inline constexpr int CLOCK_Y = 8;

// The time left in the round as "m:ss" and its colour at raylib time `time`: red pulsing at
// 15 s and below, gold up to 60 s, a soft white above. None without statistics or while they
// announce no end (round_ends_tick 0 or less). An end already passed shows 0:00.
std::optional<HudLabel> round_clock(const std::optional<Proto::Stats>& stats, int64_t tick,
                                    double time);

// The clock face centred at the top of the screen.
void lay_out_round_clock(HudPicture& out, const HudLabel& clock, int screen_width,
                         const TextMeasure& measure);

// --- Team scores -----------------------------------------------------------------------------

inline constexpr int SCORE_SIZE = 42;
inline constexpr int SCORE_X = 16;
inline constexpr int SCORE_FIRST_Y = 12;
inline constexpr int SCORE_LINE_STEP = 51;
// s: how long a score line swells and flashes after its score rose.
inline constexpr float SCORE_POP_TIME = 0.7f;

// Score lines ("3 PURPLE") of the listed teams, one under the other. A score above the one last
// seen (absent: 0) restarts that team's pop timer; a popping line is drawn larger and whiter,
// easing back with an overshoot, and its timer advances by dt.
void lay_out_team_scores(HudPicture& out, const Sim::GameState& view,
                         Sim::OrderedTable<int32_t, int32_t>& last_scores,
                         Sim::OrderedTable<int32_t, float>& pop_timers, float dt);

// Size and colour of a score line p seconds into its pop (p below SCORE_POP_TIME).
struct ScorePop {
    int size = SCORE_SIZE;
    Color colour{};
};
ScorePop score_pop(float p, Color team_colour);

// --- Own car's panel -------------------------------------------------------------------------

inline constexpr int GAUGE_WIDTH = 40;
inline constexpr int GAUGE_HEIGHT = 300;
inline constexpr int GAUGE_BOTTOM_MARGIN = 24;
inline constexpr int HEALTH_GAUGE_FROM_RIGHT = 64;
inline constexpr int SPEED_GAUGE_FROM_RIGHT = 114;
inline constexpr double MAX_GAUGE_HEALTH = 500;
inline constexpr double MAX_GAUGE_SPEED = 900;

// Offsets of the whole panel: it shakes only above the normal top speed. Draws two values from
// `random` (x first) above 601 units a second, none at or below.
struct PanelJitter {
    int x = 0;
    int y = 0;
};
PanelJitter panel_jitter(double speed, Pcg32& random);

// A gauge 40 wide and 300 high whose bottom edge stands 24 pixels above the bottom of the
// screen, moved by (jx, jy): its background, the segments up to the value (clamped to 0..1; NaN
// counts as 0), its outline.
void lay_out_gauge(HudPicture& out, int x, double value, const std::vector<GaugeSegment>& segments,
                   int jx, int jy, int screen_height);

// Green above half health, yellow above a fifth, red below.
Color health_gauge_colour(double health);
// Green to 600, yellow to 750, red to 900 units a second.
const std::vector<GaugeSegment>& speed_gauge_segments();

// The x 12 pixels left of the labels of the right-hand column ("NITRO!" at size 40 is its
// widest label); the boxes, slots and pips lie left of it.
int hud_anchor(int screen_width, const TextMeasure& measure, int jx);

// Nitro boxes, mine slots and rocket pips with their labels, filled from the right as far as
// the car holds them, around `anchor`, moved down by jy.
void lay_out_ammunition(HudPicture& out, const Sim::Car& car, int anchor, int jy);

// Whether the panel says "WRECKED": the car waits to respawn, and a car that fell off the arena
// only in the last fall_respawn_delay seconds of its wait, after its fall.
bool shows_wrecked(const Sim::Car& car, const Sim::Config& config);

inline constexpr int WRECKED_SIZE = 108;
inline constexpr int WRECKED_Y = 175;

// --- Centred texts and flag banners ----------------------------------------------------------

// A text centred on the screen at height y, with the spacing size / 12; its x is not rounded.
void lay_out_centered_text(HudPicture& out, std::string text, int y, int size, Color colour,
                           int screen_width, const TextMeasure& measure);

inline constexpr int BANNER_FIRST_Y = 85;
inline constexpr int BANNER_STEP = 45;
inline constexpr int BANNER_SIZE = 36;

// What the carried flags mean to the own team, one banner per carrier in the view's car order:
// an own team's carrier holds another team's flag ("CARRYING ..." for the own car, "TEAM MATE
// HAS ..." for a mate), or another team carries the own team's flag ("... TEAM JACKED YOUR
// FLAG"). Other carriers get none.
std::vector<HudLabel> flag_banners(const Sim::GameState& view, int32_t my_id, int32_t my_team);

}  // namespace Client
