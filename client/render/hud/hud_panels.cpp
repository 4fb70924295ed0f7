/*
 * Lays out the log, FPS line, scoreboard and controls panel as HudItems. age_log changes the
 * renderer's log entries in place, and the rest only append to the picture. scoreboard_groups
 * returns pointers into the statistics' player lines, so those statistics must outlive the groups.
 * panel_top centres and bounds both the scoreboard and the controls panel.
 */
#include "client/render/hud/hud_panels.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "client/constants.h"
#include "client/render/hud/hud_layout.h"
#include "client/render/hud/hud_style.h"
#include "client/teams.h"

namespace Client {

void age_log(std::vector<Renderer::LogEntry>& entries, float dt) {
    for (Renderer::LogEntry& entry : entries) entry.age += dt;
    // Every entry is aged first and then old ones are removed. erase_if keeps the survivors'
    // order, and an age of exactly 9.5 s still stays.
    std::erase_if(entries, [](const Renderer::LogEntry& e) { return e.age > LOG_LIFETIME; });
}

unsigned char log_entry_alpha(float age) {
    // The negated test also sends NaN to full opacity.
    if (!(age > LOG_FADE_FROM)) return 255;
    // At 9.2 s, `left` is 0.2, which gives alpha 51.
    const float left = 1 - (age - LOG_FADE_FROM) / (LOG_LIFETIME - LOG_FADE_FROM);
    return (unsigned char)int(std::clamp(left, 0.0f, 1.0f) * 255);
}

void lay_out_log(HudPicture& out, const std::vector<Renderer::LogEntry>& entries, int32_t my_team,
                 int screen_width, int screen_height, const TextMeasure& measure) {
    if (entries.empty()) return;
    const int n = int(entries.size());
    // Each line takes 36 pixels plus 28 of padding: 4 lines give 172. The panel's bottom edge
    // stands 24 pixels above the screen's bottom.
    const int height = 36 * n + 28;
    const int width = screen_width / 3;
    const int y0 = screen_height - 24 - height;
    const Color tint = team_color(my_team);
    add_fill(out, 24, y0, width, height, with_alpha(tint, 40));
    add_outline(out, Rectangle{24, float(y0), float(width), float(height)}, 2,
                with_alpha(tint, 160));
    for (int i = 0; i < n; ++i) {
        const Renderer::LogEntry& entry = entries[std::size_t(i)];
        const unsigned char alpha = log_entry_alpha(entry.age);
        const float y = float(y0 + 14 + 36 * i);
        int x = 38;
        for (const FeedSegment& segment : entry.segments) {
            add_text(out, segment.text, float(x), y, LOG_TEXT_SIZE, LOG_TEXT_SPACING,
                     with_alpha(segment.colour, alpha));
            // Each piece starts where the previous one's truncated measured width ends, so the
            // pieces of one line abut.
            x += int(measure.width(segment.text, LOG_TEXT_SIZE, LOG_TEXT_SPACING));
        }
    }
}

std::string fps_text(int fps, float dt) {
    // nearbyint rounds halves to even in the default rounding mode.
    const float ms = std::nearbyint(dt * 1000.0f * 10.0f) / 10.0f;
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, ms, std::chars_format::fixed);
    std::string text(digits, result.ptr);
    // Fixed shortest form writes 17.0 as "17", so ".0" is added. "inf" and "nan" stay as they are.
    if (std::isfinite(ms) && text.find('.') == std::string::npos) text += ".0";
    return std::to_string(fps) + " FPS   " + text + " ms";
}

void lay_out_fps(HudPicture& out, const std::string& text, int screen_width,
                 const TextMeasure& measure) {
    const float spacing = hud_spacing(28);
    const int width = int(measure.width(text, 28, spacing));
    add_text(out, text, float(screen_width - 24 - width), 166, 28, spacing,
             with_alpha(RAYWHITE, 200));
}

int panel_top(int screen_height, int panel_height) {
    // A 600-pixel panel on a 1080-pixel screen starts at 240. A 1200-pixel panel gives -60 here,
    // which becomes 20 below.
    const int t = floor_div(screen_height - panel_height, 2);
    // The lower bound is applied before the 20-pixel top margin, so the top margin wins only when
    // the two do not conflict.
    if (t > screen_height - 20) return screen_height - 20;
    return std::max(t, 20);
}

std::vector<ScoreboardGroup> scoreboard_groups(const Sim::GameState& view,
                                               const Proto::Stats& stats) {
    std::vector<ScoreboardGroup> groups;
    for (const int32_t team : listed_teams(view)) {
        // Every listed team gets a group even when it has no lines, and an empty group still adds
        // 38 pixels to the panel's height.
        ScoreboardGroup& group = groups.emplace_back();
        group.team = team;
        // Each team scans all player lines once, in their statistics order, which stable_sort
        // keeps for ties.
        for (const Proto::StatLine& line : stats.players) {
            if (line.team == team) group.lines.push_back(&line);
        }
        // Compared field by field rather than by negated counters, which overflow at INT_MIN.
        std::stable_sort(group.lines.begin(), group.lines.end(),
                         [](const Proto::StatLine* a, const Proto::StatLine* b) {
                             if (a->captures != b->captures) return a->captures > b->captures;
                             if (a->kills != b->kills) return a->kills > b->kills;
                             return a->deaths < b->deaths;
                         });
    }
    return groups;
}

// The order of this table is the left-to-right order of the scoreboard's columns.
const std::vector<ScoreboardColumn> SCOREBOARD_COLUMNS{
    {"GRAB", &Renderer::column_grabs},   {"CAP", &Renderer::column_captures},
    {"RET", &Renderer::column_returns},  {"KILL", &Renderer::column_kills},
    {"DIE", &Renderer::column_deaths},   {"RKT", &Renderer::column_rockets},
    {"MINE", &Renderer::column_mines},
};

int scoreboard_height(const std::vector<ScoreboardGroup>& groups) {
    int h = 162;
    // Two teams of three lines each give 162 + 2 × (38 + 90) = 418.
    for (const ScoreboardGroup& group : groups) h += 38 + 30 * int(group.lines.size());
    return h;
}

void lay_out_scoreboard(HudPicture& out, const std::vector<ScoreboardGroup>& groups,
                        const HudLabel& title, const NickTable& names, int32_t my_team,
                        int screen_width, int screen_height, const TextMeasure& measure) {
    const int h = scoreboard_height(groups);
    const int x = floor_div(screen_width - SCOREBOARD_WIDTH, 2);
    const int y = panel_top(screen_height, h);
    add_fill(out, x, y, SCOREBOARD_WIDTH, h, HUD_PANEL_FILL);
    add_outline(out, Rectangle{float(x), float(y), float(SCOREBOARD_WIDTH), float(h)}, 3,
                with_alpha(team_color(my_team), 220));
    lay_out_centered_text(out, title.text, y + 28, 64, title.colour, screen_width, measure);

    const int columns = int(SCOREBOARD_COLUMNS.size());
    // Seven 88-pixel columns start at x + 256, so the last one ends at x + 872, 28 pixels inside
    // the 900-pixel panel.
    const int c0 = x + 872 - 88 * columns;
    auto centred = [&](std::string text, int k, int row, Color colour) {
        const int centre = c0 + 88 * k + 44;
        // The half width is taken by integer division, so odd widths put the text half a pixel
        // left of centre.
        const int width = int(measure.width(text, 24, 2));
        add_text(out, std::move(text), float(centre - width / 2), float(row), 24, 2, colour);
    };
    for (int k = 0; k < columns; ++k) {
        centred(SCOREBOARD_COLUMNS[std::size_t(k)].header, k, y + 102, TEXT_COLOR);
    }

    // The first team's name sits at y + 134. Each team takes 32 for its name, 30 per line and a
    // gap of 6, which with the bottom margin of 28 matches scoreboard_height.
    int r = y + 134;
    for (const ScoreboardGroup& group : groups) {
        add_text(out, team_name(group.team), float(x + 28), float(r), 26, hud_spacing(26),
                 team_color(group.team));
        r += 32;
        for (const Proto::StatLine* line : group.lines) {
            const std::string* nick = names.find(line->id);
            // A player without a nickname is shown as "P" followed by the id.
            add_text(out, nick ? *nick : "P" + std::to_string(line->id), float(x + 46), float(r),
                     24, 2, RAYWHITE);
            for (int k = 0; k < columns; ++k) {
                centred(std::to_string(SCOREBOARD_COLUMNS[std::size_t(k)].value(*line)), k, r,
                        TEXT_COLOR);
            }
            r += 30;
        }
        r += 6;
    }
}

void lay_out_controls(HudPicture& out, int32_t my_team, int screen_width, int screen_height,
                      const TextMeasure& measure) {
    // The rows start at y + 98, and 30 more pixels leave a margin below the last row.
    const int h = CONTROLS_ROW_STEP * int(CONTROLS_HELP.size()) + 98 + 30;
    const int x = floor_div(screen_width - CONTROLS_WIDTH, 2);
    const int y = panel_top(screen_height, h);
    const Color tint = team_color(my_team);
    add_fill(out, x, y, CONTROLS_WIDTH, h, HUD_PANEL_FILL);
    add_outline(out, Rectangle{float(x), float(y), float(CONTROLS_WIDTH), float(h)}, 3,
                with_alpha(tint, 220));
    lay_out_centered_text(out, "CONTROLS", y + 30, 54, RAYWHITE, screen_width, measure);
    for (std::size_t i = 0; i < CONTROLS_HELP.size(); ++i) {
        const float row = float(y + 98 + CONTROLS_ROW_STEP * int(i));
        add_text(out, CONTROLS_HELP[i].key, float(x + 30), row, 26, hud_spacing(26), tint);
        add_text(out, CONTROLS_HELP[i].action, float(x + 330), row, 26, hud_spacing(26),
                 TEXT_COLOR);
    }
}

}  // namespace Client
