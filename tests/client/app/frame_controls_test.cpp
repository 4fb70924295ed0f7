/*
 * Checks the per-frame control helpers one at a time with fixed inputs and exact results. Held
 * keys become drive axes, mouse movement turns an aim kept within one turn, and frame time becomes
 * whole fixed ticks with a capped leftover. Presses are latched so they outlive later empty
 * frames, and a timer decides when the scoreboard shows.
 */
#include "client/app/frame_controls.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Client::HeldKeys;

TEST(DriveControls, OppositeKeysCancelAndOneDirectionCountsOnce) {
    struct Case {
        HeldKeys keys;
        double throttle;
        double steer;
    };
    // When both keys of one axis are held, that axis is 0 and neither wins. The third row holds
    // one key of each axis and gets -1 on both.
    const Case cases[] = {
        {{true, false, false, false, false}, 1.0, 0.0},
        {{true, true, false, false, false}, 0.0, 0.0},
        {{false, true, true, false, false}, -1.0, -1.0},
        {{false, false, true, true, false}, 0.0, 0.0},
        {{false, false, false, true, true}, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const Client::DriveControls d = Client::drive_controls(c.keys);
        EXPECT_EQ(d.throttle, c.throttle);
        EXPECT_EQ(d.steer, c.steer);
        EXPECT_EQ(d.handbrake, c.keys.handbrake);
    }
}

TEST(Aim, MouseTurnsItAndItWrapsIntoOneTurn) {
    // The expected value passes 0.04 through float, so 10 pixels × 0.004 rad is worked out in
    // single precision before it is added to the double aim.
    EXPECT_EQ(Client::turn_aim(1.0, 10.0f), 1.0 + static_cast<double>(static_cast<float>(0.04)));
    // 2π − 0.002 + 0.004 goes past a full turn and must wrap to about 0.002.
    const double past = Client::turn_aim(Client::TWO_PI - 0.002, 1.0f);  // +0.004
    EXPECT_GT(past, 0.0);
    EXPECT_LT(past, 0.003);
    // 0.001 − 0.004 is negative and must wrap to about 2π − 0.003.
    const double below = Client::turn_aim(0.001, -1.0f);
    EXPECT_LT(below, Client::TWO_PI);
    EXPECT_GT(below, Client::TWO_PI - 0.004);
    // A heading outside one turn is brought in by the first frame, even without mouse movement.
    EXPECT_EQ(Client::turn_aim(-Client::TWO_PI / 2, 0.0f), Client::TWO_PI / 2);
}

TEST(Ticks, FrameTimeBecomesWholeTicksCappedAtSeven) {
    struct Case {
        double before;
        float frame;
        int ticks;
    };
    // The leftover plus the frame time is capped at 0.25 s, then whole 1/30 s steps are taken. 0.1
    // s gives 3 ticks, while 2.0 s and 0.2 + 0.2 s both cap to 0.25 and give 7 (7/30 ≈ 0.233).
    const Case cases[] = {
        {0.0, 1.0f / 60, 0},
        {1.0 / 60, 1.0f / 60, 1},
        {0.0, 0.1f, 3},
        {0.0, 2.0f, 7},
        {0.2, 0.2f, 7},
    };
    for (const Case& c : cases) {
        double acc = c.before;
        EXPECT_EQ(Client::take_ticks(acc, c.frame), c.ticks) << c.frame;
        EXPECT_GE(acc, 0.0);
        EXPECT_LT(acc, 1.0 / 30);
    }
    double acc = 0.0;
    Client::take_ticks(acc, 2.0f);
    EXPECT_NEAR(acc, 0.25 - 7.0 / 30, 1e-12);  // about 1/60 s left over
}

TEST(Latches, CollectPressesUntilReset) {
    Client::Latches latches;
    // Each add merges its presses into the latches, so the first press is still held after the
    // second add.
    latches.add({true, false, false, false});
    latches.add({false, false, false, true});
    EXPECT_EQ(latches, (Client::Latches{true, false, false, true}));
}

TEST(Latches, EachPressAloneIsKeptThroughLaterFramesWithoutPresses) {
    const struct {
        const char* name;
        Client::Latches press;
    } cases[] = {
        {"drop flag", {true, false, false, false}},
        {"nitro", {false, true, false, false}},
        {"mine", {false, false, true, false}},
        {"fire", {false, false, false, true}},
    };
    for (const auto& c : cases) {
        Client::Latches latches;
        latches.add(c.press);
        // An add with no presses must not clear a pending press.
        latches.add({});
        EXPECT_EQ(latches, c.press) << c.name;
    }
}

TEST(Scoreboard, ShowsWithTabOrThreeSecondsAfterTheRoundIsSeenOver) {
    Client::ScoreboardTimer timer;
    const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
    std::optional<Proto::Stats> over = Proto::Stats{};
    over->round_over = true;
    std::optional<Proto::Stats> running = Proto::Stats{};

    EXPECT_FALSE(timer.update(false, running, t0));
    EXPECT_TRUE(timer.update(true, running, t0));
    // The three-second wait counts from the first update that sees round_over, here t0, so it is
    // still hidden 2999 ms later.
    EXPECT_FALSE(timer.update(false, over, t0));
    EXPECT_FALSE(timer.update(false, over, t0 + 2999ms));
    EXPECT_TRUE(timer.update(false, over, t0 + 3s));
    EXPECT_TRUE(timer.update(false, over, t0 + 10s));
    // A stats message saying the round runs again, or no stats at all, ends it at once.
    EXPECT_FALSE(timer.update(false, running, t0 + 11s));
    // Seeing the round over again after a reset starts a fresh wait from t0 + 12 s.
    EXPECT_FALSE(timer.update(false, over, t0 + 12s));
    EXPECT_FALSE(timer.update(false, std::nullopt, t0 + 16s));
    EXPECT_FALSE(timer.round_over_since().has_value());
}

}  // namespace
