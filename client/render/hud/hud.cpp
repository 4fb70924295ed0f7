// The heads-up display's order of drawing and its state over frames, without raylib calls.

#include <cmath>

#include "client/render/hud/hud_layout.h"
#include "client/render/hud/hud_panels.h"
#include "client/render/renderer.h"
#include "client/teams.h"

namespace Client {

// With no winner the round is a draw; a win by the own team gets its own gold text before any team
// is named.
HudLabel Renderer::winner_banner(std::optional<int32_t> winner) const {
    if (!winner) return {"DRAW", RAYWHITE};
    if (*winner == my_team) return {"YOU WIN!", GOLD};
    // Teams past the four known ones are named "TEAM n" and drawn in RAYWHITE.
    return {team_name(*winner) + " TEAM WINS", team_color(*winner)};
}

// Appends every piece to `out` in drawing order, so later pieces cover earlier ones and the
// controls panel lies on top. Each call also ages the log, advances the score pop timers by
// frame.dt and may flip show_fps and show_controls, so calling it twice in one frame would age and
// advance them twice. frame.measure and frame.random are dereferenced without checks.
void Renderer::compose_hud(HudPicture& out, const HudFrame& frame, const Sim::GameState& view,
                           int32_t my_id, const Sim::Config& config,
                           const std::optional<Proto::Stats>& stats, bool show_scoreboard) {
    const TextMeasure& measure = *frame.measure;
    const int w = frame.width, h = frame.height;

    if (const auto clock = round_clock(stats, view.tick, frame.time)) {
        lay_out_round_clock(out, *clock, w, measure);
    }
    lay_out_team_scores(out, view, last_scores, pop_timers, frame.dt);

    if (const Sim::Car* own = view.cars.find(my_id)) {
        const double speed = std::hypot(own->vel.x, own->vel.y);
        // One jitter per frame moves both gauges and the ammunition together. It is taken only
        // while the own car is in the view, so a frame without that car draws nothing from the
        // generator.
        const PanelJitter jitter = panel_jitter(speed, *frame.random);
        // Health 250 fills half the gauge in yellow, because health_gauge_colour needs more than
        // half for green.
        lay_out_gauge(out, w - HEALTH_GAUGE_FROM_RIGHT, own->health / MAX_GAUGE_HEALTH,
                      {{0, 1, health_gauge_colour(own->health)}}, jitter.x, jitter.y, h);
        lay_out_gauge(out, w - SPEED_GAUGE_FROM_RIGHT, speed / MAX_GAUGE_SPEED,
                      speed_gauge_segments(), jitter.x, jitter.y, h);
        lay_out_ammunition(out, *own, hud_anchor(w, measure, jitter.x), jitter.y);
        if (shows_wrecked(*own, config)) {
            lay_out_centered_text(out, "WRECKED", WRECKED_Y, WRECKED_SIZE, RED, w, measure);
        }
    }

    // Banners stack downward from y 85, 45 pixels apart, so the second one sits at 130.
    int banner_y = BANNER_FIRST_Y;
    for (HudLabel& banner : flag_banners(view, my_id, my_team)) {
        lay_out_centered_text(out, std::move(banner.text), banner_y, BANNER_SIZE, banner.colour, w,
                              measure);
        banner_y += BANNER_STEP;
    }

    // The log is aged before it is laid out, so a line that has just passed its lifetime is not
    // drawn this frame.
    age_log(log_entries, frame.dt);
    lay_out_log(out, log_entries, my_team, w, h, measure);

    if (frame.fps_key_pressed) show_fps = !show_fps;
    if (show_fps) lay_out_fps(out, fps_text(frame.fps, frame.dt), w, measure);

    // When the round is over the scoreboard carries the winner in its title. Without the
    // scoreboard, the same result becomes a large centred banner, at y 450 on a 1080-pixel screen.
    if (show_scoreboard && stats) {
        const HudLabel title =
            stats->round_over ? winner_banner(stats->winner) : HudLabel{"STANDINGS", RAYWHITE};
        lay_out_scoreboard(out, scoreboard_groups(view, *stats), title, *names, my_team, w, h,
                           measure);
    } else if (stats && stats->round_over) {
        HudLabel banner = winner_banner(stats->winner);
        lay_out_centered_text(out, std::move(banner.text), floor_div(h, 2) - 90, 180,
                              banner.colour, w, measure);
    }

    if (frame.controls_key_pressed) show_controls = !show_controls;
    if (show_controls) lay_out_controls(out, my_team, w, h, measure);
}

}  // namespace Client
