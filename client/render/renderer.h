#pragma once

// The 2-D renderer: draws the overview map (the top-down picture of the arena shown instead of
// the 3-D view) and owns every piece of heads-up state, which both views draw on top of
// themselves with draw_hud. The 3-D renderer holds a reference to it.

#include <raylib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/render/feed_line.h"
#include "client/render/hud/hud_picture.h"
#include "proto/stats.h"
#include "sim/config.h"
#include "sim/game_state.h"
#include "sim/ordered_table.h"

namespace Client {

class Pcg32;

// Player id -> nickname, in the order the roster listed them.
using NickTable = Sim::OrderedTable<int32_t, std::string>;

class Renderer {
public:
    struct LogEntry {
        FeedLine segments;
        float age = 0;  // seconds since the line was logged
    };

    // 2-D camera shake, 0..1.
    float shake = 0;
    // The on-screen log, oldest first, at most four lines. A new round empties it.
    std::vector<LogEntry> log_entries;
    // Team of the own car, written in every frame (2-D or 3-D) whose view holds it and kept while
    // it is absent; 0 until it is first seen.
    int32_t my_team = 0;
    // Shared with the event feed, which fills it from the rosters: the feed stores its own table
    // here when it is built, so that both see the same one.
    std::shared_ptr<NickTable> names = std::make_shared<NickTable>();
    // Team -> score the heads-up display saw last.
    Sim::OrderedTable<int32_t, int32_t> last_scores;
    // Team -> seconds since its score last rose.
    Sim::OrderedTable<int32_t, float> pop_timers;
    // FPS line shown (toggled by I).
    bool show_fps = false;
    // Controls panel shown (toggled by H).
    bool show_controls = false;
    // The HUD font; every heads-up text is drawn with it. Never released here.
    Font font;
    // Camera of the map; its rotation stays 0. Kept across rounds and view switches, so the map
    // eases on from where it was last shown.
    Camera2D camera;

    // Needs no window: it only copies the font.
    explicit Renderer(Font hud_font);

    // One whole displayed frame of the map: the camera step, then the picture, then the
    // heads-up display. Begins and ends the frame itself. config, stats and show_scoreboard are
    // for the heads-up display only.
    void draw(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
              const std::optional<Proto::Stats>& stats, bool show_scoreboard);

    // The camera step of a frame lasting dt seconds in a window of the given size: follows the
    // own car (and takes its team), zooms out with its speed, shakes with its impacts. Draws two
    // uniform values from `random` whether it shakes or not. No raylib calls.
    void step_camera(const Sim::GameState& view, int32_t my_id, float dt, int screen_width,
                     int screen_height, Pcg32& random);

    // What draw() puts between BeginDrawing and EndDrawing, with `time` the raylib clock that
    // makes protected cars blink: the map, then the heads-up display.
    void paint(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
               const std::optional<Proto::Stats>& stats, bool show_scoreboard, double time);
    // The map alone: background, then in the camera's 2-D mode floor, bases, walls, flags, cars.
    void paint_map(const Sim::GameState& view, double time);

    // Appends a line to the on-screen log with age 0, then drops the oldest lines while more
    // than four remain.
    void log(FeedLine segments);

    // The heads-up display over either view, into a begun frame outside any 2-D or 3-D mode:
    // round clock, team scores, the own car's panel, flag banners, log, FPS line, scoreboard or
    // winner banner, controls panel. Reads the I and H keys, which toggle the FPS line and the
    // controls panel.
    void draw_hud(const Sim::GameState& view, int32_t my_id, const Sim::Config& config,
                  const std::optional<Proto::Stats>& stats, bool show_scoreboard);

    // What draw_hud draws, appended to `out` in drawing order, with the frame's raylib inputs
    // given in `frame`. Advances the heads-up state as draw_hud does (score memory and pops, log
    // ages, the two toggles) and draws the panel jitter from frame.random. No raylib calls.
    void compose_hud(HudPicture& out, const HudFrame& frame, const Sim::GameState& view,
                     int32_t my_id, const Sim::Config& config,
                     const std::optional<Proto::Stats>& stats, bool show_scoreboard);

    // A vertical gauge 40 × 300 whose bottom edge is 24 pixels above the bottom of the screen,
    // filled by `segments` up to `value` (0..1), moved by (jx, jy).
    void draw_gauge(int x, double value, const std::vector<GaugeSegment>& segments, int jx,
                    int jy) const;
    // The x 12 pixels left of the labels of the own car's panel, moved by jx.
    int hud_anchor_x(int jx) const;
    // The text centred on the screen at height y, spacing size / 12.
    void draw_centered_text(const std::string& text, int y, int size, Color colour) const;

    // The result of a round for the own team: "DRAW" without a winner, "YOU WIN!" in gold for
    // the own team, else "<TEAM> TEAM WINS" in that team's colour.
    HudLabel winner_banner(std::optional<int32_t> winner) const;

    // The scoreboard's columns, in display order: GRAB, CAP, RET, KILL, DIE, RKT, MINE.
    static int32_t column_grabs(const Proto::StatLine& line) { return line.grabs; }
    static int32_t column_captures(const Proto::StatLine& line) { return line.captures; }
    static int32_t column_returns(const Proto::StatLine& line) { return line.returns; }
    static int32_t column_kills(const Proto::StatLine& line) { return line.kills; }
    static int32_t column_deaths(const Proto::StatLine& line) { return line.deaths; }
    static int32_t column_rockets(const Proto::StatLine& line) { return line.rockets_fired; }
    static int32_t column_mines(const Proto::StatLine& line) { return line.mines_placed; }
};

}  // namespace Client
