/*
 * Tests the pure layout helpers behind the top-down map, feeding each one edge inputs such as
 * negative sizes, INT_MAX, NaN and infinity. The helpers cover grid lines over the arena and the
 * camera's span, saturating coordinate truncation, the four light markers around a car, the blink
 * rule and whether a car is drawn at all.
 */
#include "client/render/map_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "client/render/blink.h"

namespace Client {
namespace {

// Lines fall every 200 units from 0 while x <= extent, so count is extent / 200 + 1: for 3199 that
// is 15 + 1 = 16, with the last at 3000. For INT_MAX the last line, 10737418 × 200 = 2147483600,
// still fits an int.
TEST(MapLayout, GridLinesRunFromZeroUpToAndIncludingTheEdge) {
    struct Case {
        int extent;
        int64_t count;
        int last;
    };
    const Case cases[] = {
        {3100, 16, 3000},  // none on the right edge
        {3200, 17, 3200},  // x = 3200 <= 3200: a line on the edge
        {3199, 16, 3000}, {0, 1, 0}, {199, 1, 0}, {200, 2, 200},
        {INT_MAX, INT_MAX / 200 + 1, 2147483600},
    };
    for (const Case& c : cases) {
        const GridLines lines = grid_lines(c.extent);
        EXPECT_EQ(lines.first, 0) << c.extent;
        EXPECT_EQ(lines.count(), c.count) << c.extent;
        EXPECT_EQ(GridLines::at(lines.last), c.last) << c.extent;
    }
    // A negative extent must yield no lines rather than wrap into a huge count.
    EXPECT_EQ(grid_lines(-1).count(), 0) << "an arena of negative size has no grid";
    EXPECT_EQ(grid_lines(INT_MIN).count(), 0);
}

TEST(MapLayout, OnlyGridLinesTheCameraShowsAreKept) {
    struct Case {
        int extent;
        double from, to;
        int64_t first, last;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {3200, -500, 5000, 0, 16},    // the whole floor in view
        {3200, 150, 650, 1, 3},       // 200, 400, 600
        {3200, 200, 600, 1, 3},       // lines on the view's edges count
        {3200, 201, 399, 2, 1},       // between two lines: none
        {3200, -900, -100, 0, -1},    // left of the arena
        {3200, 3300, 4000, 17, 16},   // right of it
        {INT_MAX, 1e6, 1e6 + 1280, 5000, 5006},
        {3200, -inf, inf, 0, 16},
    };
    for (const Case& c : cases) {
        const GridLines lines = grid_lines(c.extent, c.from, c.to);
        EXPECT_EQ(lines.first, c.first) << c.from << ".." << c.to;
        EXPECT_EQ(lines.last, c.last) << c.from << ".." << c.to;
    }
    // A NaN bound cannot order lines, so the whole arena's 17 lines are kept.
    const GridLines all = grid_lines(3200, std::nan(""), 100);
    EXPECT_EQ(all.count(), 17) << "no usable range keeps every line";
}

// Truncation goes toward zero, out-of-range values clamp to the int limits, and NaN maps to 0.
TEST(MapLayout, CoordinatesAreTruncatedAndSaturated) {
    EXPECT_EQ(truncate_coordinate(3100.9), 3100);
    EXPECT_EQ(truncate_coordinate(-12.7), -12);
    EXPECT_EQ(truncate_coordinate(1e300), INT_MAX);
    EXPECT_EQ(truncate_coordinate(-1e300), INT_MIN);
    EXPECT_EQ(truncate_coordinate(std::nan("")), 0);
}

// Front markers sit 17.5 ahead and back ones 17.5 behind, each 7.2 to either side, listed front
// first and minus-side first. At heading 0 from (100, 50) that gives x = 117.5 or 82.5 and y =
// 42.8 or 57.2.
TEST(MapLayout, MarkersSitAheadAndBehindOnBothSidesOfTheAxis) {
    // Heading 0: forward +x, the side n = (0, 1).
    const auto flat = car_markers({100, 50}, 0);
    const float expected[4][2] = {{117.5f, 42.8f}, {117.5f, 57.2f}, {82.5f, 42.8f}, {82.5f, 57.2f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(flat[i].centre.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(flat[i].centre.y, expected[i][1]) << i;
        EXPECT_EQ(flat[i].front, i < 2) << i;
    }
    // Heading a quarter turn: forward +y, n = (-1, 0); the first front marker lies at +x.
    const auto turned = car_markers({0, 0}, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0].centre.x, 7.2f, 1e-5);
    EXPECT_NEAR(turned[0].centre.y, 17.5f, 1e-5);
    EXPECT_NEAR(turned[1].centre.x, -7.2f, 1e-5);
    EXPECT_NEAR(turned[3].centre.x, -7.2f, 1e-5);
    EXPECT_NEAR(turned[3].centre.y, -17.5f, 1e-5);
    EXPECT_FLOAT_EQ(heading_degrees(std::numbers::pi / 2), 90.0f);
    EXPECT_FLOAT_EQ(heading_degrees(-std::numbers::pi), -180.0f);
}

// Hidden exactly when floor(seconds × 10) is odd: 12.34 gives 123 (hidden) and 12.45 gives 124
// (shown). NaN and infinity are never hidden.
TEST(MapLayout, BlinkHidesWhileTheWholeTenthsAreOdd) {
    struct Case {
        double seconds;
        bool hidden;
    };
    const Case cases[] = {
        {0.0, false}, {0.05, false}, {0.1, true},   {0.15, true},  {0.199, true},
        {0.2, false}, {0.29, false}, {12.34, true}, {12.45, false}, {1e6 + 0.15, true},
        {std::nan(""), false}, {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(blink_hidden(c.seconds), c.hidden) << c.seconds;
}

// A positive respawn_in hides the car whatever its protection. Otherwise a protected car follows
// the blink rule and an unprotected one is always drawn.
TEST(MapLayout, WaitingCarsAreNeverShownAndProtectedOnesBlink) {
    Sim::Car car(1, 0);
    EXPECT_TRUE(car_shown_on_map(car, 0.15));
    car.protect = 1.5;
    EXPECT_TRUE(car_shown_on_map(car, 0.05));
    EXPECT_FALSE(car_shown_on_map(car, 0.15));
    car.respawn_in = 2;
    EXPECT_FALSE(car_shown_on_map(car, 0.05)) << "waiting to respawn, whatever its protection";
    car.protect = 0;
    EXPECT_FALSE(car_shown_on_map(car, 0.05));
    car.respawn_in = 0;
    EXPECT_TRUE(car_shown_on_map(car, 0.15)) << "respawn_in 0 is in play";
}

}  // namespace
}  // namespace Client
