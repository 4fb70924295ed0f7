/*
 * Turns game state, statistics and a text measure into HudItems appended to a HudPicture, so
 * placement can be computed without drawing. Most functions are pure. lay_out_team_scores updates
 * the caller's last-score and pop-timer tables, and panel_jitter draws values from the generator
 * it is given. Positions are whole pixels, with floor_div halving the room left over, and whole()
 * bounds doubles that come from the network before they become pixel offsets.
 */
#include "client/render/hud/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/render/effects_random.h"
#include "client/render/hud/hud_style.h"
#include "client/render/map_style.h"
#include "client/teams.h"
#include "sim/constants.h"

namespace Client {

namespace {

// A double as the whole number of a pixel position, truncated toward zero; 0 for NaN and
// saturated far beyond any screen, since values come from the network.
int whole(double value) {
    // NaN is the only value not equal to itself. Other values are clamped and then truncated, so
    // 2.5e9 becomes 1e9.
    if (!(value == value)) return 0;
    return int(std::clamp(value, -1.0e9, 1.0e9));
}

}  // namespace

std::vector<int32_t> listed_teams(const Sim::GameState& view) {
    std::vector<int32_t> teams;
    if (!view.map) return teams;
    for (const int32_t team : TEAM_DISPLAY_ORDER) {
        if (view.map->bases.contains(team)) teams.push_back(team);
    }
    return teams;
}

std::optional<HudLabel> round_clock(const std::optional<Proto::Stats>& stats, int64_t tick,
                                    double time) {
    if (!stats || stats->round_ends_tick <= 0) return std::nullopt;
    // A round end already passed would give negative seconds; these are clamped to 0, so the clock
    // reads 0:00.
    const double s = std::max(0.0, double(stats->round_ends_tick - tick) * Sim::TICK_DT);
    const int64_t t = int64_t(s);
    char text[32];
    // Whole seconds are truncated before splitting: 75.9 s reads "1:15", in soft white since it is
    // above 60.
    std::snprintf(text, sizeof text, "%lld:%02d", static_cast<long long>(t / 60), int(t % 60));
    Color colour;
    if (s <= 15) {
        // The sine maps to 0..1, so the alpha pulses between 150 and 255, about once every 0.79 s
        // of raylib time.
        colour = with_alpha(RED, (unsigned char)int((std::sin(time * 8) * 0.5 + 0.5) * 105 + 150));
    } else if (s <= 60) {
        colour = GOLD;
    } else {
        colour = with_alpha(RAYWHITE, 225);
    }
    return HudLabel{text, colour};
}

void lay_out_round_clock(HudPicture& out, const HudLabel& clock, int screen_width,
                         const TextMeasure& measure) {
    // floor_div rounds an odd leftover down: on a 1920-pixel screen a face 101 wide starts at x
    // 909.
    const int width = int(measure.width(clock.text, CLOCK_SIZE, CLOCK_SPACING));
    add_text(out, clock.text, float(floor_div(screen_width - width, 2)), CLOCK_Y, CLOCK_SIZE,
             CLOCK_SPACING, clock.colour);
}

ScorePop score_pop(float p, Color team_colour) {
    const float u = std::clamp(p / SCORE_POP_TIME, 0.0f, 1.0f);
    const float v = u - 1;
    // Back-out easing: e is 0 at u 0 and 1 at u 1, and it passes above 1 in between (about 1.047
    // at u 0.8).
    const float e = 1 + 2.70158f * v * v * v + 1.70158f * v * v;
    ScorePop pop;
    // The line starts at 67 pixels (42 × 1.6), dips to about 40 during the overshoot and ends at
    // 42.
    pop.size = int(float(SCORE_SIZE) * (1 + 0.6f * (1 - e)));
    // The quadratic flash turns every channel fully white at the start and fades it back to the
    // team colour. The alpha always stays 255.
    const float flash = (1 - u) * (1 - u);
    auto channel = [flash](unsigned char c) {
        return (unsigned char)std::clamp(float(c) + (255 - float(c)) * flash, 0.0f, 255.0f);
    };
    pop.colour = Color{channel(team_colour.r), channel(team_colour.g), channel(team_colour.b), 255};
    return pop;
}

void lay_out_team_scores(HudPicture& out, const Sim::GameState& view,
                         Sim::OrderedTable<int32_t, int32_t>& last_scores,
                         Sim::OrderedTable<int32_t, float>& pop_timers, float dt) {
    int y = SCORE_FIRST_Y;
    for (const int32_t team : listed_teams(view)) {
        const int32_t* seen = view.scores.find(team);
        const int32_t score = seen ? *seen : 0;
        const int32_t* remembered = last_scores.find(team);
        // Only a rise restarts the pop. A team first seen at 0 does not pop, one first seen at 2
        // does, and a drop is just remembered.
        if (score > (remembered ? *remembered : 0)) pop_timers.set(team, 0.0f);
        last_scores.set(team, score);

        std::string label = std::to_string(score) + " " + team_name(team);
        float* timer = pop_timers.find(team);
        // A team without a timer, or with a timer past the pop time, gets a plain line.
        if (timer && *timer < SCORE_POP_TIME) {
            const ScorePop pop = score_pop(*timer, team_color(team));
            // The offset keeps the swollen text centred on its row: at size 67 it is
            // floor_div(-25, 2) = -13. The timer advances only after layout, so the first popping
            // frame uses p = 0.
            add_text(out, std::move(label), SCORE_X,
                     float(y + floor_div(SCORE_SIZE - pop.size, 2)), float(pop.size),
                     hud_spacing(pop.size), pop.colour);
            *timer += dt;
        } else {
            add_text(out, std::move(label), SCORE_X, float(y), SCORE_SIZE, hud_spacing(SCORE_SIZE),
                     team_color(team));
        }
        y += SCORE_LINE_STEP;
    }
}

PanelJitter panel_jitter(double speed, Pcg32& random) {
    double amplitude = 0;
    // Above 751 the shake is up to 5 pixels, above 601 up to 2 pixels.
    if (speed > 751) {
        amplitude = 5;
    } else if (speed > 601) {
        amplitude = 2;
    } else {
        return {};
    }
    const double r1 = random.uniform();
    const double r2 = random.uniform();
    // Each offset lies in [-amplitude, amplitude] and is truncated toward zero: r1 0.95 at
    // amplitude 5 gives 4.5, which becomes 4.
    return {int((2 * r1 - 1) * amplitude), int((2 * r2 - 1) * amplitude)};
}

void lay_out_gauge(HudPicture& out, int x, double value, const std::vector<GaugeSegment>& segments,
                   int jx, int jy, int screen_height) {
    const int gx = x + jx;
    const int bottom = screen_height - GAUGE_BOTTOM_MARGIN + jy;
    const int top = bottom - GAUGE_HEIGHT;
    add_fill(out, gx, top, GAUGE_WIDTH, GAUGE_HEIGHT, FLOOR_COLOR);
    const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    for (const GaugeSegment& segment : segments) {
        // Each segment is filled from its `from` up to the lower of its `to` and the value, and
        // skipped when the value does not reach past `from`. At 0.75 of the speed segments, green
        // fills 0..2/3, yellow fills 200..225 pixels up, and red is skipped.
        const double hi = std::min(segment.to, v);
        if (!(segment.from < hi)) continue;
        const int y1 = bottom - whole(hi * GAUGE_HEIGHT);
        const int y0 = bottom - whole(segment.from * GAUGE_HEIGHT);
        add_fill(out, gx, y1, GAUGE_WIDTH, y0 - y1, segment.colour);
    }
    // The outline comes after the fills so it stays visible over them.
    add_outline(out, Rectangle{float(gx), float(top), GAUGE_WIDTH, GAUGE_HEIGHT}, 2, EDGE_COLOR);
}

Color health_gauge_colour(double health) {
    const double fraction = health / MAX_GAUGE_HEALTH;
    // Exactly half health is yellow, and exactly a fifth is red.
    if (fraction > 0.5) return GREEN;
    if (fraction > 0.2) return YELLOW;
    return RED;
}

const std::vector<GaugeSegment>& speed_gauge_segments() {
    // Built once on first call. 2/3 and 5/6 of MAX_GAUGE_SPEED 900 are 600 and 750.
    static const std::vector<GaugeSegment> segments{
        {0, 2.0 / 3.0, GREEN},
        {2.0 / 3.0, 5.0 / 6.0, YELLOW},
        {5.0 / 6.0, 1, RED},
    };
    return segments;
}

int hud_anchor(int screen_width, const TextMeasure& measure, int jx) {
    const int label = int(measure.width("NITRO!", 40, hud_spacing(40)));
    // The widest label starts 12 pixels right of the anchor, so its right edge stands 24 pixels
    // from the screen's right edge.
    return screen_width - 24 - label - 12 + jx;
}

void lay_out_ammunition(HudPicture& out, const Sim::Car& car, int anchor, int jy) {
    const int label_x = anchor + 12;

    const bool boosting = car.nitro_time > 0;
    const Color nitro = with_alpha(NITRO_COLOR, boosting ? 255 : 150);
    for (int i = 0; i < 3; ++i) {
        // The three 40-wide boxes start 52 apart, so the last one ends exactly at the anchor. The
        // mine discs and rocket pips below are spaced so their rightmost one also ends there.
        const int x = anchor - 144 + 52 * i, y = jy + 116;
        // Empty slots come first: with 1 nitro, boxes 0 and 1 are outlines and box 2 is filled. A
        // count of 3 or more fills all of them, and 0 or less outlines all of them.
        if (i < 3 - car.nitro) {
            add_outline(out, Rectangle{float(x), float(y), 40, 40}, 5, with_alpha(NITRO_COLOR, 90));
        } else {
            add_fill(out, x, y, 40, 40, nitro);
        }
    }
    add_text(out, boosting ? "NITRO!" : "NITRO", float(label_x), float(jy + 118), 40,
             hud_spacing(40), nitro);

    for (int i = 0; i < 5; ++i) {
        const int x = anchor - 226 + 52 * i, y = jy + 82;
        if (i < 5 - car.mines) {
            add_ring(out, x, y, 13, 18, with_alpha(MINE_HUD_COLOR, 110));
        } else {
            add_disc(out, x, y, 18, with_alpha(MINE_HUD_COLOR, 150));
        }
    }
    add_text(out, "MINES", float(label_x), float(jy + 62), 40, hud_spacing(40),
             with_alpha(MINE_HUD_COLOR, car.mines > 0 ? 150 : 110));

    const Color pip = with_alpha(ROCKET_HUD_COLOR, car.rockets <= 0 ? 110 : 200);
    for (int i = 0; i < 20; ++i) {
        const int x = anchor - 331 + 17 * i, y = jy + 14;
        if (i < 20 - car.rockets) {
            add_outline(out, Rectangle{float(x), float(y), 8, 34}, 2,
                        with_alpha(ROCKET_HUD_COLOR, 90));
        } else {
            add_fill(out, x, y, 8, 34, pip);
        }
    }
    add_text(out, "ROCKETS", float(label_x), float(jy + 15), 32, hud_spacing(32), pip);
}

bool shows_wrecked(const Sim::Car& car, const Sim::Config& config) {
    // A car that fell, waits 3 s and has a fall_respawn_delay of 2 shows nothing yet; it shows
    // "WRECKED" once 2 s or less are left.
    return car.respawn_in > 0 && (!car.fell || car.respawn_in <= config.fall_respawn_delay);
}

void lay_out_centered_text(HudPicture& out, std::string text, int y, int size, Color colour,
                           int screen_width, const TextMeasure& measure) {
    const float spacing = hud_spacing(size);
    // The text is measured with the same spacing it is drawn with, so the centring matches the
    // drawn width.
    const float width = measure.width(text, float(size), spacing);
    const float x = (float(screen_width) - width) * 0.5f;
    add_text(out, std::move(text), x, float(y), float(size), spacing, colour);
}

std::vector<HudLabel> flag_banners(const Sim::GameState& view, int32_t my_id, int32_t my_team) {
    std::vector<HudLabel> banners;
    for (const auto& [id, car] : view.cars) {
        if (!car.carrying) continue;
        const int32_t flag_team = *car.carrying;
        // The order of the banners follows the iteration order of view.cars.
        if (car.team == my_team) {
            const char* who = id == my_id ? "CARRYING " : "TEAM MATE HAS ";
            banners.push_back({who + team_name(flag_team) + " FLAG", GOLD});
        } else if (flag_team == my_team) {
            banners.push_back({team_name(car.team) + " TEAM JACKED YOUR FLAG", team_color(car.team)});
        }
    }
    return banners;
}

}  // namespace Client
