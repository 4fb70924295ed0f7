/*
 * Tests the heads-up display's layout functions and Renderer::compose_hud on inputs that can be
 * worked out by hand. It covers the round clock's text, colour, pulse and centring; team score
 * lines and their pop animation; the own car's gauges, jitter, anchor, ammunition and wrecked
 * notice; and the flag banners. HalfSizeMeasure makes every text width simple arithmetic, and
 * fixed Pcg32 seeds let the jitter be replayed exactly. HudBench's renderer keeps last_scores and
 * pop_timers between compose calls, so the order of calls on one bench matters.
 */
#include "client/render/hud/hud_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/render/hud/hud_style.h"
#include "client/render/map_style.h"
#include "client/teams.h"
#include "tests/client/render/hud/hud_fixture.h"

namespace ClientTest {
namespace {

using Client::HudItem;
using Client::HudPicture;
using Kind = Client::HudItem::Kind;

// The id under which views place the player's own car. compose receives it to find the car that
// the panel describes.
constexpr int32_t OWN_ID = 4;

// Stats with only the round's end tick set. round_clock derives the time left from this tick minus
// the current tick.
Proto::Stats stats_ending_at(int64_t tick) {
    Proto::Stats stats;
    stats.round_ends_tick = tick;
    return stats;
}

TEST(RoundClock, TextAndColourByTimeLeft) {
    // At time 0 the sine term is 0, so alpha sits midway between 150 and 255: 202.5, truncated to
    // 202.
    const Color pulse_at_time_0 = Client::with_alpha(RED, 202);  // (0.5 × 105 + 150)
    struct Case {
        int64_t ticks_left;
        const char* text;
        Color colour;
    } cases[] = {
        {125 * 30, "2:05", RAYWHITE},
        {1803, "1:00", rgba(245, 245, 245, 225)},  // 60.1 s: above a minute
        {1800, "1:00", GOLD},                      // exactly 60.0 s
        {451, "0:15", GOLD},                       // 15.03 s
        {450, "0:15", pulse_at_time_0},
        {30, "0:01", pulse_at_time_0},
        {-90, "0:00", pulse_at_time_0},  // the end tick has passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" with ticks left ") + std::to_string(c.ticks_left));
        // The current tick is 1000, so ticks_left / 30 seconds remain. 451 ticks is 15.03 s and
        // stays gold; 450 ticks is exactly 15 s and starts the pulse.
        const auto clock = Client::round_clock(stats_ending_at(1000 + c.ticks_left), 1000, 0.0);
        ASSERT_TRUE(clock.has_value());
        EXPECT_EQ(clock->text, c.text);
        Color expected = c.colour;
        if (c.ticks_left == 125 * 30) expected = rgba(245, 245, 245, 225);
        EXPECT_TRUE(same_colour(clock->colour, expected));
    }
}

TEST(RoundClock, PulsesBetween150And255AndNeedsAnEndTick) {
    // Now is tick 100, so 30 ticks (one second) remain, well inside the pulsing range.
    const Proto::Stats last_second = stats_ending_at(130);
    // sin(8 t) = 1 at t = π/16, −1 at t = 3π/16.
    EXPECT_EQ(Client::round_clock(last_second, 100, M_PI / 16)->colour.a, 255);
    EXPECT_EQ(Client::round_clock(last_second, 100, 3 * M_PI / 16)->colour.a, 150);
    // Both missing stats and an end tick of 0 give no clock at all.
    EXPECT_FALSE(Client::round_clock(std::nullopt, 100, 0));
    EXPECT_FALSE(Client::round_clock(stats_ending_at(0), 100, 0));
}

TEST(RoundClock, IsCentredAtTheTop) {
    HudPicture picture;
    HalfSizeMeasure measure;
    // "1:00" at size 69: 4 × 34.5 + 3 × 5.75 = 155.25, so 155 wide: x = (1280 − 155) / 2 = 562.
    Client::lay_out_round_clock(picture, {"1:00", GOLD}, 1280, measure);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].area.x, 562);
    EXPECT_EQ(picture[0].area.y, 8);
    EXPECT_EQ(picture[0].size, 69);
    // Spacing is a twelfth of the size: 69 / 12 = 5.75. The score lines follow the same rule, 42 /
    // 12 = 3.5.
    EXPECT_EQ(picture[0].spacing, 5.75f);
    // An odd difference rounds down, also below zero.
    picture.clear();
    Client::lay_out_round_clock(picture, {"1:00", GOLD}, 100, measure);
    EXPECT_EQ(picture[0].area.x, -28);  // (100 − 155) / 2 = −27.5
}

TEST(TeamScores, ListOnlyTeamsWithABaseInDisplayOrder) {
    HudBench hud;
    // Bases are added as 1 and then 0, yet the lines must come out in display order.
    Sim::GameState two = view_with_bases({1, 0});
    two.scores.set(1, 2);
    // Presetting the remembered score to 2 means compose does not see a new score. Without it the
    // orange line would pop to size 67 and move up from y = 63.
    hud.renderer.last_scores.set(1, 2);
    const HudPicture picture = hud.compose(two, OWN_ID);
    const auto lines = texts(picture);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text, "0 BLUE");
    EXPECT_EQ(lines[0]->area.y, 12);
    EXPECT_EQ(lines[0]->area.x, 16);
    EXPECT_EQ(lines[0]->size, 42);
    EXPECT_EQ(lines[0]->spacing, 3.5f);
    EXPECT_TRUE(same_colour(lines[0]->colour, Client::team_color(0)));
    EXPECT_EQ(lines[1]->text, "2 ORANGE");
    EXPECT_EQ(lines[1]->area.y, 63);

    const HudPicture all = hud.compose(view_with_bases({0, 1, 2, 3}), OWN_ID);
    const auto four = texts(all);
    ASSERT_EQ(four.size(), 4u);
    const char* order[] = {"0 PURPLE", "0 GREEN", "0 BLUE", "0 ORANGE"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[i]->text, order[i]);
        EXPECT_EQ(four[i]->area.y, 12 + 51 * i);
    }
}

TEST(TeamScores, AScoreSeenFirstAtTwoPopsOnceAndEasesBack) {
    HudBench hud;
    Sim::GameState view = view_with_bases({0, 1});
    // The renderer has no remembered score for team 0, so a 2 on the first frame counts as a rise.
    view.scores.set(0, 2);
    // Frames of 0.1 s: the pop starts white at 67 pixels, then runs its 0.7 s.
    const HudPicture first = hud.compose(view, OWN_ID, std::nullopt, false, 0.1f);
    const HudItem* blue = find_text(first, "2 BLUE");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->size, 67);
    EXPECT_EQ(blue->area.y, 12 - 13);  // (42 − 67) / 2 rounded down
    EXPECT_TRUE(same_colour(blue->colour, rgba(255, 255, 255, 255)));
    EXPECT_EQ(find_text(first, "0 ORANGE")->size, 42) << "a score of 0 seen first does not pop";

    // Ten more 0.1 s frames cover the 0.7 s pop with time to spare. The size is sampled truncated
    // to an int.
    std::vector<int> sizes;
    for (int frame = 0; frame < 10; ++frame) {
        sizes.push_back(int(find_text(hud.compose(view, OWN_ID, std::nullopt, false, 0.1f),
                                      "2 BLUE")->size));
    }
    // Down to 42 with an overshoot just below it, then at rest.
    EXPECT_GT(sizes[0], 42);
    // The eased return overshoots, so one sampled size must be 41 on the way back to 42.
    EXPECT_TRUE(std::find(sizes.begin(), sizes.end(), 41) != sizes.end()) << "no overshoot";
    EXPECT_EQ(sizes.back(), 42);
    const HudPicture after = hud.compose(view, OWN_ID);
    const HudItem* settled = find_text(after, "2 BLUE");
    EXPECT_TRUE(same_colour(settled->colour, Client::team_color(0)));
    EXPECT_EQ(settled->area.y, 12);
    // After the pop the timer rests where it ended.
    const float rested = *hud.renderer.pop_timers.find(0);
    hud.compose(view, OWN_ID);
    EXPECT_EQ(*hud.renderer.pop_timers.find(0), rested);
    EXPECT_GE(rested, 0.7f);

    // A score that falls does not pop; one that rises again does.
    view.scores.set(0, 1);
    EXPECT_EQ(find_text(hud.compose(view, OWN_ID), "1 BLUE")->size, 42);
    view.scores.set(0, 2);
    EXPECT_EQ(find_text(hud.compose(view, OWN_ID), "2 BLUE")->size, 67);
}

TEST(TeamScores, PopColourFlashesFromWhiteToTheTeamColour) {
    const Color purple = Client::team_color(3);
    // score_pop maps elapsed time to size and colour: size 67 and white at 0 s, size 42 and the
    // team colour at 0.7 s.
    const Client::ScorePop start = Client::score_pop(0, purple);
    EXPECT_EQ(start.size, 67);
    EXPECT_TRUE(same_colour(start.colour, rgba(255, 255, 255, 255)));
    // Halfway: (1 − u)² = 0.25 of the way to white.
    const Client::ScorePop half = Client::score_pop(0.35f, purple);
    // At 0.35 s u = 0.5, so each channel keeps a quarter of its gap to 255, truncated. Red is 200
    // + 0.25 × 55 = 213.75, giving 213; green is 122 + 0.25 × 133 = 155.25, giving 155.
    EXPECT_TRUE(same_colour(half.colour, rgba(200 + 13, 122 + 33, 255, 255)));
    const Client::ScorePop end = Client::score_pop(0.7f, purple);
    EXPECT_EQ(end.size, 42);
    EXPECT_TRUE(same_colour(end.colour, purple));
}

Sim::GameState view_with_own_car(const Sim::Car& car) {
    Sim::GameState view = view_with_bases({0, 1});
    view.cars.set(car.id, car);
    return view;
}

// The fills of a picture in the gauge's column.
std::vector<const HudItem*> fills_at(const HudPicture& picture, float x) {
    std::vector<const HudItem*> found;
    for (const auto& item : picture)
        if (item.kind == Kind::FILL && item.area.x == x && item.area.width == 40) found.push_back(&item);
    return found;
}

TEST(OwnCarPanel, HealthGaugeHeightAndColour) {
    struct Case {
        double health;
        Color colour;
        int filled;
    } cases[] = {{500, GREEN, 300}, {250, YELLOW, 150}, {50, RED, 30}, {0, RED, 0}, {800, GREEN, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        HudBench hud;
        Sim::Car car(OWN_ID, 0);
        car.health = c.health;
        const HudPicture picture = hud.compose(view_with_own_car(car), OWN_ID);
        // W − 64 = 1216; bottom edge at 720 − 24 = 696, top at 396.
        const auto fills = fills_at(picture, 1216);
        // At zero health only the floor-coloured background remains; no empty fill is added.
        ASSERT_EQ(fills.size(), c.filled > 0 ? 2u : 1u);
        EXPECT_EQ(fills[0]->area.y, 396);
        EXPECT_EQ(fills[0]->area.height, 300);
        EXPECT_TRUE(same_colour(fills[0]->colour, Client::FLOOR_COLOR));
        if (c.filled > 0) {
            // The fill grows upward from the bottom edge at 696.
            EXPECT_EQ(fills[1]->area.y, 696 - c.filled);
            EXPECT_EQ(fills[1]->area.height, c.filled);
            EXPECT_TRUE(same_colour(fills[1]->colour, c.colour));
        }
    }
}

TEST(OwnCarPanel, SpeedGaugeFillsGreenYellowRed) {
    HudPicture picture;
    // Speed 1000 against 900 is past full, so every segment fills: 200, 50 and 50 of the 300
    // pixels.
    Client::lay_out_gauge(picture, 1166, 1000.0 / 900, Client::speed_gauge_segments(), 0, 0, 720);
    // Five items: the background, three segment fills, then the outline.
    ASSERT_EQ(picture.size(), 5u);
    EXPECT_TRUE(same_colour(picture[1].colour, GREEN));
    EXPECT_EQ(picture[1].area.y, 496);
    EXPECT_EQ(picture[1].area.height, 200);
    EXPECT_TRUE(same_colour(picture[2].colour, YELLOW));
    EXPECT_EQ(picture[2].area.y, 446);
    EXPECT_EQ(picture[2].area.height, 50);
    EXPECT_TRUE(same_colour(picture[3].colour, RED));
    EXPECT_EQ(picture[3].area.y, 396);
    EXPECT_EQ(picture[3].area.height, 50);
    EXPECT_EQ(picture[4].kind, Kind::OUTLINE);
    EXPECT_EQ(picture[4].thickness, 2);
    EXPECT_TRUE(same_colour(picture[4].colour, Client::EDGE_COLOR));

    // At 600 the green stretch ends exactly at its top: no yellow.
    picture.clear();
    // 600 / 900 is exactly the green segment's share, so the picture holds only the background,
    // green and the outline. The offsets 3 and −2 shift every piece, giving x = 1166 + 3 and the
    // top at 694 − 200.
    Client::lay_out_gauge(picture, 1166, 600.0 / 900, Client::speed_gauge_segments(), 3, -2, 720);
    ASSERT_EQ(picture.size(), 3u);
    EXPECT_EQ(picture[0].area.x, 1169);
    EXPECT_EQ(picture[1].area.y, 694 - 200);
    // A value that is not a number shows an empty gauge.
    picture.clear();
    // A NaN fraction fills nothing, leaving only the background and the outline.
    Client::lay_out_gauge(picture, 0, std::nan(""), Client::speed_gauge_segments(), 0, 0, 720);
    EXPECT_EQ(picture.size(), 2u);
}

TEST(OwnCarPanel, JitterOnlyAboveTopSpeedWithinItsAmplitude) {
    struct Case {
        double speed;
        int amplitude;
        bool draws;
    } cases[] = {{0, 0, false}, {600, 0, false}, {601, 0, false}, {700, 2, true},
                 {751, 2, true}, {800, 5, true}, {5000, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // The expected generator replays the draws, and both generators must end in the same
        // state. So no draw is made without jitter, and exactly two uniforms are drawn with it.
        for (uint64_t seed = 1; seed < 40; ++seed) {
            Client::Pcg32 random(seed);
            Client::Pcg32 expected(seed);
            const Client::PanelJitter j = Client::panel_jitter(c.speed, random);
            EXPECT_LE(std::abs(j.x), c.amplitude);
            EXPECT_LE(std::abs(j.y), c.amplitude);
            if (c.draws) {
                const double r1 = expected.uniform();
                const double r2 = expected.uniform();
                // Each offset maps a uniform onto [−amplitude, amplitude] and truncates toward
                // zero. For example, r1 = 0.9 at amplitude 5 gives int(4.0) = 4.
                EXPECT_EQ(j.x, int((2 * r1 - 1) * c.amplitude));
                EXPECT_EQ(j.y, int((2 * r2 - 1) * c.amplitude));
            }
            EXPECT_EQ(random.state(), expected.state());
        }
    }
}

TEST(OwnCarPanel, JitterMovesTheWholePanel) {
    HudBench hud;
    Sim::Car car(OWN_ID, 0);
    car.vel = {800, 0};
    // Replays the bench's seed-7 generator to predict the jitter at speed 800, where the amplitude
    // is 5.
    Client::Pcg32 expected(7);
    const double r1 = expected.uniform(), r2 = expected.uniform();
    const int jx = int((2 * r1 - 1) * 5), jy = int((2 * r2 - 1) * 5);
    ASSERT_TRUE(jx != 0 || jy != 0) << "pick another seed";
    const HudPicture picture = hud.compose(view_with_own_car(car), OWN_ID);
    // Both the health gauge's x and its top move by the jitter.
    EXPECT_EQ(fills_at(picture, float(1216 + jx)).at(0)->area.y, 396 + jy);
    // Anchor 1108 + jx (see below); the ROCKETS label at (anchor + 12, jy + 15).
    const HudItem* rockets = find_text(picture, "ROCKETS");
    EXPECT_EQ(rockets->area.x, 1120 + jx);
    EXPECT_EQ(rockets->area.y, 15 + jy);
}

TEST(OwnCarPanel, AnchorLiesLeftOfTheWidestLabel) {
    HalfSizeMeasure measure;
    // "NITRO!" at 40: 6 × 20 + 5 × 3.33 = 136.7, truncated to 136.
    EXPECT_EQ(Client::hud_anchor(1280, measure, 0), 1280 - 24 - 136 - 12);
    // The jitter moves the anchor with it: 1108 − 3 = 1105.
    EXPECT_EQ(Client::hud_anchor(1280, measure, -3), 1105);
}

struct AmmoCount {
    int filled = 0, empty = 0;
};

// The width filter applies only to FILL and OUTLINE items. It separates 40-wide nitro boxes from
// 8-wide rocket pips; discs and rings are the mines and are counted regardless of width.
AmmoCount count(const HudPicture& picture, Kind filled, Kind empty, float w) {
    AmmoCount n;
    for (const auto& item : picture) {
        if (item.kind == filled && (filled != Kind::FILL || item.area.width == w)) ++n.filled;
        if (item.kind == empty && (empty != Kind::OUTLINE || item.area.width == w)) ++n.empty;
    }
    return n;
}

TEST(OwnCarPanel, FullAndEmptyAmmunition) {
    HudPicture full, empty;
    Sim::Car car(OWN_ID, 0);
    car.nitro = 3;
    car.mines = 5;
    car.rockets = 20;
    // Full stock is three nitro, five mines and twenty rockets. Anchor 1108 and jitter 0 match the
    // bench's panel.
    Client::lay_out_ammunition(full, car, 1108, 0);
    car.nitro = 0;
    car.mines = 0;
    car.rockets = 0;
    Client::lay_out_ammunition(empty, car, 1108, 0);

    // Boxes are 40 wide, pips 8.
    EXPECT_EQ(count(full, Kind::FILL, Kind::OUTLINE, 40).filled, 3);
    EXPECT_EQ(count(full, Kind::FILL, Kind::OUTLINE, 8).filled, 20);
    EXPECT_EQ(count(full, Kind::DISC, Kind::RING, 0).filled, 5);
    EXPECT_EQ(count(full, Kind::DISC, Kind::RING, 0).empty, 0);
    EXPECT_EQ(count(empty, Kind::FILL, Kind::OUTLINE, 40).empty, 3);
    EXPECT_EQ(count(empty, Kind::FILL, Kind::OUTLINE, 40).filled, 0);
    EXPECT_EQ(count(empty, Kind::FILL, Kind::OUTLINE, 8).empty, 20);
    EXPECT_EQ(count(empty, Kind::DISC, Kind::RING, 0).empty, 5);

    // Labels dim with the stock: nitro 150 at rest, mines 150 → 110, rockets 200 → 110.
    EXPECT_EQ(find_text(full, "NITRO")->colour.a, 150);
    EXPECT_EQ(find_text(full, "MINES")->colour.a, 150);
    EXPECT_EQ(find_text(empty, "MINES")->colour.a, 110);
    EXPECT_EQ(find_text(full, "ROCKETS")->colour.a, 200);
    EXPECT_EQ(find_text(empty, "ROCKETS")->colour.a, 110);
    // Labels start at anchor + 12 = 1120.
    EXPECT_EQ(find_text(full, "NITRO")->area.x, 1120);
    EXPECT_EQ(find_text(full, "NITRO")->area.y, 118);
    EXPECT_EQ(find_text(full, "MINES")->area.y, 62);
}

TEST(OwnCarPanel, StockFillsFromTheRightAndBoostingBrightensNitro) {
    HudPicture picture;
    Sim::Car car(OWN_ID, 0);
    car.nitro = 1;
    car.mines = 2;
    car.rockets = 1;
    car.nitro_time = 0.5;
    // A positive nitro_time counts as boosting. Boosting adds the NITRO! text and brightens the
    // filled box to alpha 255.
    Client::lay_out_ammunition(picture, car, 1108, 0);
    // Nitro boxes at x = 1108 − 144 + 52 i: two outlines, then the filled one at 1068.
    std::vector<const HudItem*> boxes;
    for (const auto& item : picture)
        if (item.area.width == 40) boxes.push_back(&item);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->kind, Kind::OUTLINE);
    // The first box is at 1108 − 144 = 964. With one nitro the filled box is the last one, at 964
    // + 2 × 52 = 1068.
    EXPECT_EQ(boxes[0]->area.x, 964);
    EXPECT_EQ(boxes[0]->thickness, 5);
    EXPECT_EQ(boxes[0]->colour.a, 90);
    EXPECT_EQ(boxes[2]->kind, Kind::FILL);
    EXPECT_EQ(boxes[2]->area.x, 1068);
    EXPECT_EQ(boxes[2]->area.y, 116);
    EXPECT_EQ(boxes[2]->colour.a, 255);
    EXPECT_NE(find_text(picture, "NITRO!"), nullptr);
    // Mine slots centred at x = 1108 − 226 + 52 i: three rings, two discs.
    std::vector<const HudItem*> slots;
    for (const auto& item : picture)
        if (item.kind == Kind::RING || item.kind == Kind::DISC) slots.push_back(&item);
    ASSERT_EQ(slots.size(), 5u);
    // Filled slots are the rightmost two. Slot 3 is centred at 1108 − 226 + 3 × 52 = 1038.
    EXPECT_EQ(slots[2]->kind, Kind::RING);
    EXPECT_EQ(slots[3]->kind, Kind::DISC);
    EXPECT_EQ(slots[3]->area.x, 1038);
    EXPECT_EQ(slots[3]->area.y, 82);
    EXPECT_EQ(slots[0]->thickness, 13);
    EXPECT_EQ(slots[0]->radius, 18);
    // The one rocket is the last pip, at 1108 − 331 + 17 × 19.
    const HudItem* last_pip = nullptr;
    for (const auto& item : picture)
        if (item.area.width == 8) last_pip = &item;
    EXPECT_EQ(last_pip->kind, Kind::FILL);
    // Pip i sits at 777 + 17 i, so the last of twenty (i = 19) is at 1100.
    EXPECT_EQ(last_pip->area.x, 1100);
    EXPECT_EQ(last_pip->area.y, 14);
    EXPECT_EQ(last_pip->area.height, 34);
}

TEST(OwnCarPanel, WreckedForAFallenCarOnlyInTheLastSeconds) {
    Sim::Config config;  // fall_respawn_delay 2.0
    struct Case {
        bool fell;
        double respawn_in;
        bool shown;
    } cases[] = {{false, 0, false}, {false, 4.5, true}, {false, 0.1, true},
                 {true, 3.0, false}, {true, 2.01, false}, {true, 2.0, true}, {true, 0.5, true}};
    for (const Case& c : cases) {
        Sim::Car car(OWN_ID, 0);
        car.fell = c.fell;
        car.respawn_in = c.respawn_in;
        EXPECT_EQ(Client::shows_wrecked(car, config), c.shown)
            << "fell " << c.fell << ", respawn_in " << c.respawn_in;
    }
    HudBench hud;
    Sim::Car car(OWN_ID, 0);
    car.respawn_in = 3;
    const HudPicture picture = hud.compose(view_with_own_car(car), OWN_ID);
    const HudItem* wrecked = find_text(picture, "WRECKED");
    ASSERT_NE(wrecked, nullptr);
    // 7 × 54 + 6 × 9 = 432 wide: (1280 − 432) / 2.
    EXPECT_EQ(wrecked->area.x, 424);
    EXPECT_EQ(wrecked->area.y, 175);
    // Here the spacing is a sixth of the size: 54 / 6 = 9.
    EXPECT_EQ(wrecked->spacing, 9);
    EXPECT_TRUE(same_colour(wrecked->colour, RED));
}

TEST(OwnCarPanel, NothingWithoutTheOwnCar) {
    HudBench hud;
    Sim::GameState view = view_with_own_car(Sim::Car(OWN_ID + 1, 0));
    // Without its own car the panel must not draw from the generator, or the jitter of later
    // frames would shift.
    Client::Pcg32 before = hud.random;
    const HudPicture picture = hud.compose(view, OWN_ID);
    EXPECT_EQ(picture.size(), 2u) << "only the two score lines";
    EXPECT_EQ(hud.random.state(), before.state());
}

TEST(FlagBanners, WhatTheCarriedFlagsMeanToTheOwnTeam) {
    Sim::GameState view = view_with_bases({0, 1, 2});
    auto carrier = [&](int32_t id, int32_t team, std::optional<int32_t> flag) {
        Sim::Car car(id, team);
        car.carrying = flag;
        view.cars.set(id, car);
    };
    carrier(1, 1, 0);       // an orange car with the own (blue) flag
    carrier(2, 0, 2);       // a mate with the green flag
    carrier(3, 2, 1);       // green carries orange: nothing for blue
    carrier(OWN_ID, 0, 1);  // the own car with the orange flag
    carrier(5, 0, std::nullopt);
    // With own team 0, the banners report an enemy holding the own flag, a mate holding any flag,
    // and the own car's flag. A green car holding the orange flag yields nothing.
    const auto banners = Client::flag_banners(view, OWN_ID, 0);
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners[0].text, "ORANGE TEAM JACKED YOUR FLAG");
    EXPECT_TRUE(same_colour(banners[0].colour, Client::team_color(1)));
    EXPECT_EQ(banners[1].text, "TEAM MATE HAS GREEN FLAG");
    EXPECT_TRUE(same_colour(banners[1].colour, GOLD));
    EXPECT_EQ(banners[2].text, "CARRYING ORANGE FLAG");

    // Centred under each other from y = 85, 45 apart, at size 36 — also without the own car.
    view.cars.erase(OWN_ID);
    HudBench hud;
    const HudPicture picture = hud.compose(view, OWN_ID);
    const HudItem* first = find_text(picture, "ORANGE TEAM JACKED YOUR FLAG");
    const HudItem* second = find_text(picture, "TEAM MATE HAS GREEN FLAG");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->area.y, 85);
    EXPECT_EQ(second->area.y, 130);
    EXPECT_EQ(first->size, 36);
    EXPECT_EQ(first->spacing, 3);
    const float width = HalfSizeMeasure().width(first->text, 36, 3);
    // Banners are centred on the measured width without rounding, unlike the round clock.
    EXPECT_FLOAT_EQ(first->area.x, (1280 - width) * 0.5f);
}

}  // namespace
}  // namespace ClientTest
