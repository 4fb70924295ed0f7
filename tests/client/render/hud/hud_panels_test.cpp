/*
 * Checks the HUD's panel builders without a window: the rolling kill log, the FPS line, the
 * scoreboard, the winner banner and the controls panel. Each is laid out into a HudPicture whose
 * items are read back. Helpers such as log_entry_alpha, age_log, lay_out_log, scoreboard_groups
 * and panel_top are called directly with a HalfSizeMeasure, so each position can be worked out by
 * hand. HudBench drives Renderer::compose_hud to check key toggles kept across frames, log ageing
 * within a frame, and the order of the parts in the picture. Renderer state such as log_entries,
 * show_fps and my_team carries between calls and is set or read directly.
 */
#include "client/render/hud/hud_panels.h"

#include <gtest/gtest.h>

#include "client/constants.h"
#include "client/render/hud/hud_style.h"
#include "client/teams.h"
#include "tests/client/render/hud/hud_fixture.h"

namespace ClientTest {
namespace {

using Client::HudItem;
using Client::HudPicture;
using Client::Renderer;
using Kind = Client::HudItem::Kind;

// Passed as the player's own id to every compose call.
constexpr int32_t OWN_ID = 1;

// Builds a feed line of a single segment, in the default text colour unless a colour is given; the
// LogEntry literals below pair such a line with an age.
Client::FeedLine line(const std::string& text, Color colour = Client::TEXT_COLOR) {
    return {{text, colour}};
}

TEST(Log, SixLinesPushedLeaveTheLastFour) {
    Renderer renderer{Font{}};
    for (int i = 1; i <= 6; ++i) renderer.log(line("line " + std::to_string(i)));
    ASSERT_EQ(renderer.log_entries.size(), 4u);
    EXPECT_EQ(renderer.log_entries.front().segments[0].text, "line 3");
    EXPECT_EQ(renderer.log_entries.back().segments[0].text, "line 6");
    EXPECT_EQ(renderer.log_entries.back().age, 0);
}

TEST(Log, LinesFadeFromEightSecondsAndGoAfterNineAndAHalf) {
    struct Case {
        float age;
        int alpha;
    } cases[] = {{0, 255}, {8, 255}, {8.75f, 127}, {9.5f, 0}};
    // Alpha is full up to 8 s and reaches 0 at 9.5 s; half way, at 8.75, the 127.5 comes out as
    // 127.
    for (const Case& c : cases) EXPECT_EQ(Client::log_entry_alpha(c.age), c.alpha) << c.age;

    std::vector<Renderer::LogEntry> entries{{line("old"), 9.4f}, {line("new"), 1}};
    // The old entry reaches 9.45 and stays; the next 0.1 takes it to 9.55, past 9.5, so it is
    // dropped, while the new one goes from 1 to 1.15.
    Client::age_log(entries, 0.05f);
    EXPECT_EQ(entries.size(), 2u);
    Client::age_log(entries, 0.1f);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].segments[0].text, "new");
    EXPECT_FLOAT_EQ(entries[0].age, 1.15f);
}

TEST(Log, PanelGrowsWithItsLinesAndPiecesFollowEachOther) {
    HalfSizeMeasure measure;
    std::vector<Renderer::LogEntry> entries{
        {{{"Ann", Client::team_color(0)}, {" killed ", Client::TEXT_COLOR}, {"Bob", Client::team_color(1)}}, 8.75f},
        {line("second"), 0},
    };
    HudPicture picture;
    // The third argument picks the tint, as the fill check shows with team 2's colour at alpha 40;
    // the width is 1280 / 3 = 426.67, truncated to 426.
    Client::lay_out_log(picture, entries, 2, 1280, 720, measure);
    // Two lines: 36 × 2 + 28 = 100 high, a third of the width, 24 above the bottom.
    ASSERT_GE(picture.size(), 2u);
    // Item 0 is the tinted fill and item 1 a 2-pixel outline at alpha 160; the text items come
    // after both.
    EXPECT_EQ(picture[0].kind, Kind::FILL);
    EXPECT_EQ(picture[0].area.x, 24);
    EXPECT_EQ(picture[0].area.y, 720 - 24 - 100);
    EXPECT_EQ(picture[0].area.width, 426);
    EXPECT_EQ(picture[0].area.height, 100);
    EXPECT_TRUE(same_colour(picture[0].colour, Client::with_alpha(Client::team_color(2), 40)));
    EXPECT_EQ(picture[1].kind, Kind::OUTLINE);
    EXPECT_EQ(picture[1].thickness, 2);
    EXPECT_EQ(picture[1].colour.a, 160);

    // Text items in picture order: Ann, " killed ", Bob on the first line, then second on the
    // next.
    const auto pieces = texts(picture);
    ASSERT_EQ(pieces.size(), 4u);
    // "Ann" at 27: 3 × 13.5 + 2 × 2.25 = 45; " killed " 8 × 13.5 + 7 × 2.25 = 123.75.
    EXPECT_EQ(pieces[0]->area.x, 38);
    // Text starts 14 inside the panel (24 + 14 = 38) and each piece's x adds the widths before it,
    // so 38 + 45 + 123.75 = 206.75 lands at 206.
    EXPECT_EQ(pieces[1]->area.x, 38 + 45);
    EXPECT_EQ(pieces[2]->area.x, 38 + 45 + 123);
    // Rows sit 14 below the panel top at 596 and 36 apart.
    EXPECT_EQ(pieces[0]->area.y, 596 + 14);
    EXPECT_EQ(pieces[3]->area.y, 596 + 14 + 36);
    EXPECT_EQ(pieces[3]->area.x, 38);
    EXPECT_EQ(pieces[0]->size, 27);
    EXPECT_EQ(pieces[0]->spacing, 2.25f);
    // The fading line keeps its pieces' colours with its own alpha.
    EXPECT_TRUE(same_colour(pieces[2]->colour, Client::with_alpha(Client::team_color(1), 127)));
    // The newest line, at age 0, stays opaque.
    EXPECT_EQ(pieces[3]->colour.a, 255);

    picture.clear();
    // With no entries no panel is drawn at all, not even an empty frame.
    Client::lay_out_log(picture, {}, 0, 1280, 720, measure);
    EXPECT_TRUE(picture.empty());
}

TEST(Log, ALineThatExpiresShrinksThePanelWithinTheFrame) {
    HudBench hud;
    hud.renderer.log(line("first"));
    hud.renderer.log(line("second"));
    // 9.45 plus the frame's 0.1 passes 9.5, so compose must age the log before laying it out: the
    // panel is one line high, 36 + 28 = 64, and starts at 720 − 24 − 64 = 632.
    hud.renderer.log_entries[0].age = 9.45f;
    const HudPicture picture = hud.compose(view_with_bases({}), OWN_ID, std::nullopt, false, 0.1f);
    ASSERT_EQ(hud.renderer.log_entries.size(), 1u);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture[0].area.height, 64);
    EXPECT_EQ(picture[0].area.y, 720 - 24 - 64);
}

TEST(FpsLine, FrameTimeToOneDecimalAlwaysWithItsPoint) {
    // 1/60 s is 16.67 ms, shown as 16.7; the decimal stays even when it is 0, and three spaces
    // separate the two parts.
    EXPECT_EQ(Client::fps_text(60, 1.0f / 60), "60 FPS   16.7 ms");
    EXPECT_EQ(Client::fps_text(59, 0.017f), "59 FPS   17.0 ms");
    EXPECT_EQ(Client::fps_text(0, 0), "0 FPS   0.0 ms");
    EXPECT_EQ(Client::fps_text(4, 0.25f), "4 FPS   250.0 ms");
}

TEST(FpsLine, ToggledByIAndDrawnRightAligned) {
    HudBench hud;
    const Sim::GameState view = view_with_bases({});
    auto with_key = [&](bool pressed) {
        Client::HudFrame frame = hud.frame();
        frame.fps_key_pressed = pressed;
        HudPicture picture;
        hud.renderer.compose_hud(picture, frame, view, OWN_ID, hud.config, std::nullopt, false);
        return picture;
    };
    // show_fps starts cleared, so without the key nothing is drawn.
    EXPECT_TRUE(with_key(false).empty());
    // Pressed in two frames running: shown in the first only.
    const HudPicture shown = with_key(true);
    // Each press flips show_fps, so a second press hides the line again instead of keeping it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(with_key(true).empty());
    EXPECT_FALSE(hud.renderer.show_fps);
    const HudItem& text = shown[0];
    // Measured as the renderer draws it, at size 28 with spacing 28/12, so the right edge lands 24
    // from the window's edge once the width's fraction is dropped.
    const float width = HalfSizeMeasure().width(text.text, 28, 28.0f / 12);
    EXPECT_EQ(text.area.x, 1280 - 24 - int(width));
    EXPECT_EQ(text.area.y, 166);
    EXPECT_TRUE(same_colour(text.colour, Client::with_alpha(RAYWHITE, 200)));
}

// Builds a stat line with only the counters the sort and grouping read; the other counters keep
// their defaults.
Proto::StatLine stat(int32_t id, int32_t team, int32_t captures, int32_t kills, int32_t deaths) {
    Proto::StatLine l;
    l.id = id;
    l.team = team;
    l.captures = captures;
    l.kills = kills;
    l.deaths = deaths;
    return l;
}

TEST(Scoreboard, SortsByCapturesThenKillsThenFewestDeathsKeepingTies) {
    Proto::Stats stats;
    stats.players = {
        stat(1, 0, 2, 1, 5), stat(2, 0, 2, 3, 9), stat(3, 0, 2, 1, 4), stat(4, 0, 0, 9, 0),
        stat(5, 0, 2, 1, 4), stat(6, 1, 0, 0, 0), stat(7, 9, 5, 5, 5),  // team 9 has no base
        stat(8, 0, 3, 0, 20), stat(9, 0, INT32_MIN, 0, 0),
    };
    // One group per base in the view: team 9's player has no group and is left out, and team 3
    // still gets a group with no lines.
    const auto groups = Client::scoreboard_groups(view_with_bases({0, 1, 3}), stats);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].team, 3);
    EXPECT_TRUE(groups[0].lines.empty());
    EXPECT_EQ(groups[1].team, 0);
    EXPECT_EQ(groups[2].team, 1);
    std::vector<int32_t> ids;
    for (const auto* l : groups[1].lines) ids.push_back(l->id);
    // Captures descending, then kills descending, then deaths ascending: 8 has 3 captures; among
    // 2-capture players 2 has most kills, 3 and 5 tie on all and keep input order, 1 loses on
    // deaths; 4 has none and 9's INT32_MIN is last.
    EXPECT_EQ(ids, (std::vector<int32_t>{8, 2, 3, 5, 1, 4, 9}));
    ASSERT_EQ(groups[2].lines.size(), 1u);
}

TEST(Scoreboard, PanelRowsAndColumns) {
    Proto::Stats stats;
    Proto::StatLine ann = stat(1, 0, 1, 2, 3);
    ann.grabs = 4;
    ann.returns = 5;
    ann.rockets_fired = 17;
    ann.mines_placed = 6;
    stats.players = {ann, stat(7, 1, 0, 0, 0)};
    Client::NickTable names;
    names.set(1, "Ann");
    HalfSizeMeasure measure;
    const auto groups = Client::scoreboard_groups(view_with_bases({0, 1}), stats);
    HudPicture picture;
    // The fifth argument picks the outline colour, team 1's at alpha 220; the 900-wide panel is
    // centred, (1280 − 900) / 2 = 190.
    Client::lay_out_scoreboard(picture, groups, {"STANDINGS", RAYWHITE}, names, 1, 1280, 720,
                               measure);
    // h = 162 + 2 × 38 + 2 × 30 = 298; x = 190; y = (720 − 298) / 2 = 211.
    EXPECT_EQ(picture[0].kind, Kind::FILL);
    EXPECT_EQ(picture[0].area.x, 190);
    EXPECT_EQ(picture[0].area.y, 211);
    EXPECT_EQ(picture[0].area.width, 900);
    EXPECT_EQ(picture[0].area.height, 298);
    EXPECT_TRUE(same_colour(picture[0].colour, Client::HUD_PANEL_FILL));
    EXPECT_EQ(picture[1].thickness, 3);
    EXPECT_TRUE(same_colour(picture[1].colour, Client::with_alpha(Client::team_color(1), 220)));

    const HudItem* title = find_text(picture, "STANDINGS");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->area.y, 211 + 28);
    EXPECT_EQ(title->size, 64);
    // Headers centred on columns at 190 + 256 + 88 k + 44.
    const char* headers[] = {"GRAB", "CAP", "RET", "KILL", "DIE", "RKT", "MINE"};
    // Column k is centred on 490 + 88 k, so each header at size 24, spacing 2 is shifted left by
    // half its truncated width.
    for (int k = 0; k < 7; ++k) {
        const HudItem* header = find_text(picture, headers[k]);
        ASSERT_NE(header, nullptr) << headers[k];
        const int width = int(measure.width(headers[k], 24, 2));
        EXPECT_EQ(header->area.x, 490 + 88 * k - width / 2) << headers[k];
        EXPECT_EQ(header->area.y, 211 + 102);
        EXPECT_TRUE(same_colour(header->colour, Client::TEXT_COLOR));
    }
    // BLUE at r = 345, Ann at 377, ORANGE at 377 + 30 + 6 = 413, P7 at 445.
    const HudItem* blue = find_text(picture, "BLUE");
    // Team names start 28 in from the panel's left and nicknames 46 in; a group header sits 32
    // above its first row, rows are 30 apart, and a group ends with 6 more.
    EXPECT_EQ(blue->area.x, 218);
    EXPECT_EQ(blue->area.y, 345);
    EXPECT_EQ(blue->size, 26);
    EXPECT_TRUE(same_colour(blue->colour, Client::team_color(0)));
    const HudItem* name = find_text(picture, "Ann");
    EXPECT_EQ(name->area.x, 236);
    EXPECT_EQ(name->area.y, 377);
    EXPECT_TRUE(same_colour(name->colour, RAYWHITE));
    EXPECT_EQ(find_text(picture, "ORANGE")->area.y, 413);
    const HudItem* unknown = find_text(picture, "P7");
    ASSERT_NE(unknown, nullptr) << "an id without a nickname shows as P and the id";
    EXPECT_EQ(unknown->area.y, 445);
    // Ann's row holds her seven counters in column order.
    std::vector<std::string> row;
    // Every text on Ann's row besides her name is one of her counters, in picture order.
    for (const HudItem* t : texts(picture))
        if (t->area.y == 377 && t->text != "Ann") row.push_back(t->text);
    // GRAB, CAP, RET, KILL, DIE, RKT, MINE give grabs 4, captures 1, returns 5, kills 2, deaths 3,
    // rockets 17, mines 6.
    EXPECT_EQ(row, (std::vector<std::string>{"4", "1", "5", "2", "3", "17", "6"}));
}

TEST(Scoreboard, ATallPanelStartsTwentyFromTheTop) {
    Proto::Stats stats;
    for (int32_t team = 0; team < 4; ++team)
        for (int32_t i = 0; i < 5; ++i) stats.players.push_back(stat(team * 10 + i, team, 0, 0, 0));
    const auto groups = Client::scoreboard_groups(view_with_bases({0, 1, 2, 3}), stats);
    // 162 + 4 groups × 38 + 20 rows × 30 = 914.
    EXPECT_EQ(Client::scoreboard_height(groups), 914);
    EXPECT_EQ(Client::panel_top(720, 914), 20);  // t = −97
    // (720 − 536) / 2 = 92 needs no clamp, and height 0 gives the centre.
    EXPECT_EQ(Client::panel_top(720, 536), 92);
    EXPECT_EQ(Client::panel_top(720, 0), 360);
    // (10 + 100) / 2 = 55, but the bottom limit 10 − 20 = −10 wins over the floor of 20.
    EXPECT_EQ(Client::panel_top(10, -100), -10);  // never lower than 20 above the bottom
}

TEST(WinnerBanner, TextAndColourForEachResult) {
    Renderer renderer{Font{}};
    // my_team decides which winner reads as YOU WIN! in gold; other known teams get their name and
    // colour, the unknown team 9 a plain TEAM 9 name in white, and no winner a draw.
    renderer.my_team = 1;
    struct Case {
        std::optional<int32_t> winner;
        const char* text;
        Color colour;
    } cases[] = {
        {std::nullopt, "DRAW", RAYWHITE},
        {1, "YOU WIN!", GOLD},
        {2, "GREEN TEAM WINS", Client::team_color(2)},
        {0, "BLUE TEAM WINS", Client::team_color(0)},
        {9, "TEAM 9 TEAM WINS", RAYWHITE},
    };
    for (const Case& c : cases) {
        const Client::HudLabel banner = renderer.winner_banner(c.winner);
        EXPECT_EQ(banner.text, c.text);
        EXPECT_TRUE(same_colour(banner.colour, c.colour)) << c.text;
    }
    // Before the own car is first seen the own team is 0.
    EXPECT_EQ(Renderer{Font{}}.winner_banner(0).text, "YOU WIN!");
}

TEST(WinnerBanner, ShownWhenTheRoundIsOverUnlessTheScoreboardCarriesIt) {
    HudBench hud;
    Proto::Stats stats;
    stats.round_over = true;
    stats.winner = 0;
    const Sim::GameState view = view_with_bases({});
    // A finished round without the scoreboard shows only the banner, at size 180, centred on 360
    // by half its size.
    const HudPicture banner = hud.compose(view, OWN_ID, stats, false);
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0].text, "YOU WIN!");
    EXPECT_EQ(banner[0].size, 180);
    EXPECT_EQ(banner[0].spacing, 15);
    EXPECT_EQ(banner[0].area.y, 360 - 90);
    EXPECT_TRUE(same_colour(banner[0].colour, GOLD));

    // With the scoreboard up, the result replaces STANDINGS as the board's title, at the title's
    // size 64.
    const HudPicture board = hud.compose(view, OWN_ID, stats, true);
    const HudItem* title = find_text(board, "YOU WIN!");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->size, 64);
    EXPECT_EQ(find_text(board, "STANDINGS"), nullptr);

    // Mid round there is no banner, and the board keeps its own title but needs stats to appear.
    stats.round_over = false;
    EXPECT_TRUE(hud.compose(view, OWN_ID, stats, false).empty());
    EXPECT_NE(find_text(hud.compose(view, OWN_ID, stats, true), "STANDINGS"), nullptr);
    EXPECT_TRUE(hud.compose(view, OWN_ID, std::nullopt, true).empty()) << "no stats, no board";
}

TEST(ControlsPanel, ToggledByHWithEveryRow) {
    HudBench hud;
    hud.renderer.my_team = 3;
    const Sim::GameState view = view_with_bases({});
    Client::HudFrame frame = hud.frame();
    frame.controls_key_pressed = true;
    HudPicture picture;
    // my_team 3 colours the outline and the key column; the panel's top is (720 − 536) / 2 = 92
    // and its left (1280 − 660) / 2 = 310.
    hud.renderer.compose_hud(picture, frame, view, OWN_ID, hud.config, std::nullopt, false);
    // 536 high, 660 wide: x = 310, y = 92.
    ASSERT_EQ(picture.size(), 2u + 1u + 24u);
    EXPECT_EQ(picture[0].area.x, 310);
    EXPECT_EQ(picture[0].area.y, 92);
    EXPECT_EQ(picture[0].area.width, 660);
    EXPECT_EQ(picture[0].area.height, 536);
    EXPECT_TRUE(same_colour(picture[1].colour, Client::with_alpha(Client::team_color(3), 220)));
    EXPECT_EQ(picture[2].text, "CONTROLS");
    EXPECT_EQ(picture[2].area.y, 122);
    EXPECT_EQ(picture[2].size, 54);
    // Twelve rows start at 190 and are 34 apart, keys 30 in from the panel's left and actions at
    // 640, so the last row is at 190 + 34 × 11.
    const HudItem& first_key = picture[3];
    EXPECT_EQ(first_key.text, "W A S D  /  Arrows");
    EXPECT_EQ(first_key.area.x, 340);
    EXPECT_EQ(first_key.area.y, 190);
    EXPECT_TRUE(same_colour(first_key.colour, Client::team_color(3)));
    const HudItem& last_action = picture.back();
    EXPECT_EQ(last_action.text, "Toggle fullscreen");
    EXPECT_EQ(last_action.area.x, 640);
    EXPECT_EQ(last_action.area.y, 190 + 34 * 11);
    EXPECT_TRUE(same_colour(last_action.colour, Client::TEXT_COLOR));

    // Stays until H is pressed again.
    EXPECT_EQ(hud.compose(view, OWN_ID).size(), picture.size());
    // Composing again with the key still marked pressed in the frame flips the panel off.
    picture.clear();
    hud.renderer.compose_hud(picture, frame, view, OWN_ID, hud.config, std::nullopt, false);
    EXPECT_TRUE(picture.empty());
}

// With every part shown at once, their texts must come in this order in the picture: timer, score
// lines, ammunition, status lines, log, FPS, scoreboard, controls.
TEST(HeadsUpDisplay, DrawsItsStepsInOrder) {
    HudBench hud;
    Sim::GameState view = view_with_bases({0, 1});
    Sim::Car own(OWN_ID, 0);
    // Carrying team 1's flag while respawning, so both the WRECKED and the carried-flag lines
    // appear.
    own.carrying = 1;
    own.respawn_in = 1;
    view.cars.set(OWN_ID, own);
    Proto::Stats stats;
    stats.round_ends_tick = 900;
    stats.players = {stat(OWN_ID, 0, 0, 0, 0)};
    hud.renderer.log(line("a line"));
    Client::HudFrame frame = hud.frame();
    frame.fps_key_pressed = true;
    frame.controls_key_pressed = true;
    HudPicture picture;
    hud.renderer.compose_hud(picture, frame, view, OWN_ID, hud.config, stats, true);

    // Index of the first text item with that text; a missing one fails the test and gives −1.
    auto at = [&](const std::string& text) {
        for (std::size_t i = 0; i < picture.size(); ++i)
            if (picture[i].kind == Kind::TEXT && picture[i].text == text) return int(i);
        ADD_FAILURE() << "no " << text;
        return -1;
    };
    const std::vector<std::string> order{
        "0:30", "0 BLUE", "0 ORANGE", "ROCKETS", "WRECKED", "CARRYING ORANGE FLAG",
        "a line", "60 FPS   16.7 ms", "STANDINGS", "CONTROLS"};
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    }
}

}  // namespace
}  // namespace ClientTest
