#pragma once

// Layout of the lower and overlaid heads-up pieces: the on-screen log, the FPS line, the
// scoreboard, the winner banner's place and the controls panel. Pure arithmetic and text
// building into a HudPicture; no raylib calls.

#include <cstdint>
#include <string>
#include <vector>

#include "client/render/hud/hud_picture.h"
#include "client/render/renderer.h"
#include "proto/stats.h"
#include "sim/game_state.h"

namespace Client {

// --- Log -------------------------------------------------------------------------------------

inline constexpr std::size_t LOG_LINES = 4;
// s: a line older than this is gone.
inline constexpr float LOG_LIFETIME = 9.5f;
// s: a line older than this fades out over the rest of its life.
inline constexpr float LOG_FADE_FROM = 8.0f;
inline constexpr int LOG_TEXT_SIZE = 27;
inline constexpr float LOG_TEXT_SPACING = 2.25f;

// Every line grows older by dt; lines past their lifetime are removed, the others keep their
// order.
void age_log(std::vector<Renderer::LogEntry>& entries, float dt);

// 255 until the fade, then down to 0 at the end of the lifetime: 127 at 8.75 s.
unsigned char log_entry_alpha(float age);

// The log panel in the lower left, tinted with the own team's colour, one line of coloured
// pieces per entry, oldest at the top. Nothing for an empty log.
void lay_out_log(HudPicture& out, const std::vector<Renderer::LogEntry>& entries, int32_t my_team,
                 int screen_width, int screen_height, const TextMeasure& measure);

// --- FPS line --------------------------------------------------------------------------------

// "60 FPS   16.7 ms": the frame rate and the last frame's duration in milliseconds to one
// decimal, always with its decimal point.
std::string fps_text(int fps, float dt);

void lay_out_fps(HudPicture& out, const std::string& text, int screen_width,
                 const TextMeasure& measure);

// --- Panels ----------------------------------------------------------------------------------

// Top of a centred panel h pixels high: half the room left over (rounded down), but never above
// 20 pixels from the top, and at most 20 pixels above the bottom edge.
int panel_top(int screen_height, int panel_height);

// One team's lines of the statistics in scoreboard order: most captures first, then most kills,
// then fewest deaths; lines alike keep their order in the statistics.
struct ScoreboardGroup {
    int32_t team = 0;
    std::vector<const Proto::StatLine*> lines;
};

// The groups of the listed teams (those with a base, in the display order), pointing into
// `stats`. Lines of teams without a base are left out.
std::vector<ScoreboardGroup> scoreboard_groups(const Sim::GameState& view,
                                               const Proto::Stats& stats);

// A column of the scoreboard: its header and the counter it shows.
struct ScoreboardColumn {
    const char* header;
    int32_t (*value)(const Proto::StatLine&);
};
extern const std::vector<ScoreboardColumn> SCOREBOARD_COLUMNS;

inline constexpr int SCOREBOARD_WIDTH = 900;

// Panel height of these groups: 162, plus 38 per team and 30 per line.
int scoreboard_height(const std::vector<ScoreboardGroup>& groups);

// The scoreboard: panel, title, column headers, then each team's name and its players' lines,
// named from `names` or "P" and the id.
void lay_out_scoreboard(HudPicture& out, const std::vector<ScoreboardGroup>& groups,
                        const HudLabel& title, const NickTable& names, int32_t my_team,
                        int screen_width, int screen_height, const TextMeasure& measure);

inline constexpr int CONTROLS_WIDTH = 660;
inline constexpr int CONTROLS_ROW_STEP = 34;

// The controls panel: every row of CONTROLS_HELP, keys in the own team's colour.
void lay_out_controls(HudPicture& out, int32_t my_team, int screen_width, int screen_height,
                      const TextMeasure& measure);

}  // namespace Client
