/*
 * Checks ClientSession::render_state: the own car comes from the prediction but keeps the server's
 * timers and team, while other cars are sampled from the received frames at the view time, either
 * blended between the two frames around it or copied from the nearest one. Headings blend the
 * short way round, a carried flag follows its carrier's drawn position, and Snapshot::cars_by_id
 * is checked on a duplicate id. Frames and clock share a 100 s base, so tests give both in
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "proto/client_session.h"
#include "session_fixture.h"

namespace {

using ProtoTest::SessionFixture;

// Every remote car sits at y = 300, so a flag drawn at a sampled car can be checked as (x, 300).
Proto::CarState remote(int32_t id, double x, double heading = 0.0) {
    Proto::CarState c;
    c.id = id;
    c.team = 1;
    c.x = x;
    c.y = 300.0;
    c.heading = heading;
    c.health = 500;
    return c;
}

// Arrival counts from the same 100 s base as view_at, so frame_at(100) arrives at 100.1 s and a
// view at 100 lands exactly on it.
Proto::ClientSession::Frame frame_at(int64_t ms, std::vector<Proto::CarState> cars) {
    Proto::ClientSession::Frame f;
    f.at = Proto::TimeSpan::from_nanos(100'000'000'000 + ms * 1'000'000);
    f.snapshot.cars = std::move(cars);
    return f;
}

// Sets the fixture's clock so that the view time (now - INTERP_DELAY) is `ms` after 100 s.
void view_at(SessionFixture& f, int64_t ms) {
    *f.time = Proto::TimeSpan::from_nanos(100'000'000'000 + (ms + 100) * 1'000'000);
}

TEST(RenderState, WithoutFramesTheViewIsTheServerStateWithThePredictedOwnCar) {
    SessionFixture f;
    f.session.send_input(1, 1.0, 0.5, false, false, false, false, false, 0.7);
    const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
    const Sim::Car& own = *view.car(1);
    const Sim::Car& predicted = *f.session.predicted.car(1);
    EXPECT_EQ(own.pos, predicted.pos);
    EXPECT_EQ(own.heading, predicted.heading);
    EXPECT_EQ(own.turret, 0.7);
    EXPECT_EQ(own.vel, predicted.vel);
    EXPECT_EQ(view.tick, 0);  // the server's tick, not the prediction's
    EXPECT_EQ(view.car(2)->pos, f.session.authoritative.car(2)->pos);
    EXPECT_EQ(view.map, f.session.authoritative.map);
}

TEST(RenderState, OwnCarKeepsTheServersTimersAndTeam) {
    SessionFixture f;
    f.session.predicted.car(1)->protect = 1.5;
    f.session.predicted.car(1)->respawn_in = 2.0;
    f.session.predicted.car(1)->team = 3;
    f.session.predicted.car(1)->rockets = 4;
    const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
    // Protect, respawn time and team fall back to the authoritative car's zeros, while the rocket
    // count keeps the predicted 4.
    EXPECT_EQ(view.car(1)->protect, 0.0);
    EXPECT_EQ(view.car(1)->respawn_in, 0.0);
    EXPECT_EQ(view.car(1)->team, 0);
    EXPECT_EQ(view.car(1)->rockets, 4);
}

TEST(RenderState, MissingOwnCarKeepsTheAuthoritativeValues) {
    SessionFixture f;
    // With no predicted car 1 there is nothing to lay over the server's car, so its position
    // passes through.
    f.session.predicted.cars.erase(1);
    f.session.authoritative.car(1)->pos = {11, 12};
    EXPECT_EQ(f.session.render_state(Proto::INTERP_DELAY).car(1)->pos, (Sim::Vec2{11, 12}));
}

TEST(RenderState, InterpolatesRemoteCarsBetweenTheFramesAroundTheViewTime) {
    SessionFixture f;
    Proto::CarState older = remote(2, 0.0);
    older.respawn_in = 1.5;
    older.fell = true;
    Proto::CarState newer = remote(2, 100.0);
    f.session.frames = {frame_at(0, {older}), frame_at(100, {newer})};
    view_at(f, 25);
    const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
    const Sim::Car& car = *view.car(2);
    // A view at 25 between frames at 0 and 100 gives a weight of 0.25, so x = 0 + (100 - 0) * 0.25
    // = 25.
    EXPECT_EQ(car.pos.x, 25.0);
    // Fields that are not blended come from the older frame; the newer record never sets
    // respawn_in or fell.
    EXPECT_EQ(car.respawn_in, 1.5);
    EXPECT_TRUE(car.fell);
}

TEST(RenderState, AnglesTakeTheShortWayAndAreNotWrappedBack) {
    SessionFixture f;
    f.session.frames = {frame_at(0, {remote(2, 0, 3.0)}), frame_at(100, {remote(2, 0, -3.0)})};
    const struct {
        int64_t at_ms;
        double alpha;
    } cases[] = {{50, 0.5}, {90, 0.9}};
    for (const auto& c : cases) {
        view_at(f, c.at_ms);
        const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
        // Across pi, not through 0; beyond pi the heading is left outside [-pi, pi].
        EXPECT_EQ(view.car(2)->heading, 3.0 + (-3.0 - 3.0 + 6.283185307179586) * c.alpha);
        // The short way from 3.0 to -3.0 is +0.283 across pi, so at 0.9 the heading is about
        // 3.255, above pi.
        EXPECT_GT(view.car(2)->heading, 3.0);
    }
    view_at(f, 50);
    EXPECT_NEAR(f.session.render_state(Proto::INTERP_DELAY).car(2)->heading, std::numbers::pi, 1e-15);
}

TEST(RenderState, OutsideTheFramesTheNearestFrameIsUsedAsItIs) {
    struct Case {
        const char* name;
        int64_t at_ms;
        double x;
    };
    const Case cases[] = {
        {"after every frame", 500, 100.0},
        {"before every frame", -50, 0.0},
        {"exactly on the newer frame", 100, 100.0},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        f.session.frames = {frame_at(0, {remote(2, 0.0)}), frame_at(100, {remote(2, 100.0)})};
        view_at(f, c.at_ms);
        // Before the first frame the oldest record is used, and at or after the last frame the
        // newest, with no extrapolation beyond x = 100.
        EXPECT_EQ(f.session.render_state(Proto::INTERP_DELAY).car(2)->pos.x, c.x) << c.name;
    }
}

TEST(RenderState, FramesWithTheSameArrivalTimeDoNotInterpolate) {
    SessionFixture f;
    f.session.frames = {frame_at(0, {remote(2, 10.0)}), frame_at(0, {remote(2, 90.0)}),
                        frame_at(100, {remote(2, 500.0)})};
    view_at(f, -20);
    // The view at -20 precedes every frame; the expected 10 is the first listed frame at time 0,
    // neither 90 nor a blend of the two.
    EXPECT_EQ(f.session.render_state(Proto::INTERP_DELAY).car(2)->pos.x, 10.0);
}

TEST(RenderState, CarsInOnlyOneFrame) {
    SessionFixture f;
    Sim::Car extra(3, 1);
    extra.pos = {700, 700};
    f.session.authoritative.cars.set(3, extra);
    // Car 2 only in the newer frame; car 3 only in the older one.
    f.session.frames = {frame_at(0, {remote(3, 0.0)}), frame_at(100, {remote(2, 80.0)})};
    view_at(f, 50);
    const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
    // Car 2, seen only in the newer frame, takes its value there unblended; car 3, seen only in
    // the older one, keeps the authoritative (700, 700) rather than the frame's x = 0.
    EXPECT_EQ(view.car(2)->pos.x, 80.0);
    EXPECT_EQ(view.car(3)->pos, (Sim::Vec2{700, 700}));
}

TEST(RenderState, OwnCarIsNeverSampledAndCarriesItsFlagAtThePredictedSpot) {
    SessionFixture f;
    f.session.send_input(1, 1.0, 0.0, false, false, false, false, false, 0);
    f.session.authoritative.flags[1].carrier = 1;
    f.session.authoritative.flags[0].carrier = 2;
    f.session.authoritative.flags[0].pos = {5, 5};
    Proto::CarState own_in_frame = remote(1, 1000.0);
    f.session.frames = {frame_at(0, {own_in_frame, remote(2, 40.0)})};
    view_at(f, 10);
    const Sim::GameState view = f.session.render_state(Proto::INTERP_DELAY);
    // The frame's record of car 1 at x = 1000 is ignored in favour of the prediction.
    EXPECT_EQ(view.car(1)->pos, f.session.predicted.car(1)->pos);
    EXPECT_EQ(view.flags[1].pos, f.session.predicted.car(1)->pos);
    // Flag 0's carrier, car 2, is drawn from the only frame, so the flag sits at (40, 300) rather
    // than its stored (5, 5).
    EXPECT_EQ(view.flags[0].pos, (Sim::Vec2{40.0, 300.0}));
}

TEST(CarsById, LaterRecordKeepsTheEarlierPlace) {
    Proto::Snapshot s;
    s.cars = {remote(4, 1.0), remote(2, 2.0), remote(4, 3.0)};
    const auto cars = Proto::Snapshot::cars_by_id(s);
    std::vector<int32_t> ids;
    for (const auto& [id, car] : cars) ids.push_back(id);
    // Duplicate id 4 keeps the place of its first record but takes the values of its last, x =
    // 3.0.
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(cars.find(4)->x, 3.0);
}

}  // namespace
