/*
 * Checks the map camera that Renderer::step_camera moves each frame: it follows the own car and
 * takes its team, eases the zoom toward a target set by the car's speed, adds screen shake from
 * the car's impact and lets it decay, and jitters the offset by the shake. eased_map_zoom,
 * shake_after_impact, decayed_shake and jittered_offset are checked on their own and then through
 * step_camera. step_camera draws two values from the Pcg32 it is given, so the tests replay a
 * second generator from the same seed to know which values it used.
 */
#include "client/render/map_camera.h"

#include <gtest/gtest.h>

#include "client/render/effects_random.h"
#include "client/render/renderer.h"

namespace Client {
namespace {

// Id of the own car in these views; any other id leaves the camera unfollowed.
constexpr int32_t OWN_ID = 7;
// Fixed seed, so a second Pcg32 built from it replays the exact draws step_camera made.
constexpr uint64_t SEED = 0xc454eea5b23f535c;

// A view with an empty map and, when given, that one car.
Sim::GameState view_with(std::optional<Sim::Car> own) {
    Sim::GameState view;
    view.map = std::make_shared<const Sim::Map>();
    if (own) view.cars.set(own->id, *own);
    return view;
}

Sim::Car own_car(int32_t team, Sim::Vec2 pos, Sim::Vec2 vel, double impact = 0) {
    Sim::Car car(OWN_ID, team);
    car.pos = pos;
    car.vel = vel;
    car.impact = impact;
    return car;
}

TEST(MapCamera, StartsCentredAtTheOriginUntilTheOwnCarIsSeen) {
    Renderer renderer(Font{});
    EXPECT_EQ(renderer.camera.zoom, 1.3f);
    EXPECT_EQ(renderer.camera.rotation, 0.0f);
    EXPECT_EQ(renderer.camera.offset.x, 640.0f);
    EXPECT_EQ(renderer.camera.offset.y, 360.0f);
    EXPECT_EQ(renderer.shake, 0.0f);
    EXPECT_EQ(renderer.my_team, 0);
    ASSERT_NE(renderer.names, nullptr);
    EXPECT_TRUE(renderer.names->empty());

    Pcg32 random(SEED);
    const Sim::GameState view = view_with(own_car(2, {500, 400}, {0, 0}));
    // Id 99 matches no car, so the target stays at the origin and my_team at 0, while the offset
    // still moves to the new window's centre, 960 × 540.
    renderer.step_camera(view, /*my_id=*/99, 1.0f / 60, 1920, 1080, random);
    EXPECT_EQ(renderer.camera.target.x, 0.0f);
    EXPECT_EQ(renderer.camera.target.y, 0.0f);
    EXPECT_EQ(renderer.camera.zoom, 1.3f);
    EXPECT_EQ(renderer.camera.offset.x, 960.0f) << "no shake: exactly the window's centre";
    EXPECT_EQ(renderer.camera.offset.y, 540.0f);
    EXPECT_EQ(renderer.my_team, 0);
    Pcg32 expected(SEED);
    // step_camera draws two values each frame even at zero shake, so the generator advances the
    // same way whatever the shake.
    expected.uniform(), expected.uniform();
    EXPECT_EQ(random.state(), expected.state()) << "two values drawn even without shake";
}

TEST(MapCamera, FollowsTheOwnCarAndKeepsItsTeamAfterItLeaves) {
    Renderer renderer(Font{});
    Pcg32 random(SEED);
    renderer.step_camera(view_with(own_car(3, {1234.5, 678.25}, {0, 0})), OWN_ID, 0.016f, 1280,
                         720, random);
    EXPECT_EQ(renderer.camera.target.x, 1234.5f);
    EXPECT_EQ(renderer.camera.target.y, 678.25f);
    EXPECT_EQ(renderer.my_team, 3);

    renderer.step_camera(view_with(std::nullopt), OWN_ID, 0.016f, 1280, 720, random);
    EXPECT_EQ(renderer.camera.target.x, 1234.5f) << "the camera stays where the car was";
    EXPECT_EQ(renderer.my_team, 3);
}

TEST(MapCamera, ZoomEasesTowardItsSpeedTarget) {
    struct Case {
        float zoom;
        double speed;
        float dt;
        float expected;
    };
    // The target is 1.3 at rest, 0.95 at 300 and 0.6 at 600 and above; each step covers 4 dt of
    // the gap, never more than all of it.
    const Case cases[] = {
        {1.3f, 600, 1.0f / 60, 1.3f + (0.6f - 1.3f) * (4.0f / 60)},
        {1.3f, 300, 0.1f, 1.3f + (0.95f - 1.3f) * 0.4f},
        {1.3f, 600, 0.25f, 0.6f},   // 4 dt = 1: straight onto the target
        {1.3f, 5000, 1.0f, 0.6f},   // faster than 600 zooms out no further
        {0.6f, 0, 0.5f, 1.3f},      // at rest back to 1.3, the step capped at the whole gap
        {0.8f, 0, 0.0f, 0.8f},      // no time, no change
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(eased_map_zoom(c.zoom, c.speed, c.dt), c.expected, 1e-6)
            << c.zoom << " at " << c.speed << " for " << c.dt;
    }

    // Many frames at full speed settle on 0.6; the camera step measures the velocity's length.
    Renderer renderer(Font{});
    Pcg32 random(SEED);
    // Each frame closes 1/15 of the gap, so after 600 frames (14/15)^600 of the 0.7 gap is left,
    // far below 1e-5.
    const Sim::GameState fast = view_with(own_car(0, {0, 0}, {360, 480}));  // |v| = 600
    for (int frame = 0; frame < 600; ++frame)
        renderer.step_camera(fast, OWN_ID, 1.0f / 60, 1280, 720, random);
    EXPECT_NEAR(renderer.camera.zoom, 0.6f, 1e-5);
}

TEST(MapCamera, ImpactsShakeUpToOneAndTheShakeDiesAtThreePerSecond) {
    // An impact of 300 adds 0.5, impact / 600, capped at 1, and zero or negative impacts add
    // nothing; decay is 3 per second, so 0.5 − 0.3 = 0.2, floored at 0.
    EXPECT_FLOAT_EQ(shake_after_impact(0, 300), 0.5f);
    EXPECT_FLOAT_EQ(shake_after_impact(0.75f, 300), 1.0f) << "never above 1";
    EXPECT_FLOAT_EQ(shake_after_impact(0.25f, 0), 0.25f);
    EXPECT_FLOAT_EQ(shake_after_impact(0.25f, -50), 0.25f);
    EXPECT_FLOAT_EQ(decayed_shake(0.5f, 0.1f), 0.2f);
    EXPECT_FLOAT_EQ(decayed_shake(0.1f, 0.1f), 0.0f) << "never below 0";

    Renderer renderer(Font{});
    Pcg32 random(SEED);
    renderer.step_camera(view_with(own_car(0, {0, 0}, {0, 0}, 300)), OWN_ID, 0.1f, 1280, 720,
                         random);
    EXPECT_FLOAT_EQ(renderer.shake, 0.2f) << "+0.5 from the hit, -0.3 for the frame";
    // Without the own car the shake still dies away.
    renderer.step_camera(view_with(std::nullopt), OWN_ID, 0.05f, 1280, 720, random);
    EXPECT_NEAR(renderer.shake, 0.05f, 1e-6);
}

TEST(MapCamera, ShakeJittersTheOffsetByShakeSquaredTimesTwentyTwo) {
    // jittered_offset(w, h, shake, r1, r2) adds 22 × shake² × (2r − 1) to each half-size: shake 1
    // with r1 = 0 gives −22 and r2 = 1 gives +22; shake 0.5 gives 22 × 0.25 = 5.5 with r1 = 1, and
    // r2 = 0.5 gives 0.
    EXPECT_EQ(jittered_offset(1280, 720, 0, 0, 1).x, 640.0f);
    const Vector2 full = jittered_offset(1280, 720, 1, 0, 1);
    EXPECT_FLOAT_EQ(full.x, 640 - 22);
    EXPECT_FLOAT_EQ(full.y, 360 + 22);
    const Vector2 half = jittered_offset(1280, 720, 0.5f, 1, 0.5f);
    EXPECT_FLOAT_EQ(half.x, 640 + 5.5f);
    EXPECT_FLOAT_EQ(half.y, 360);

    // The jitter of a frame uses the shake after its impact and before its decay, with the
    // generator's next two values in order.
    Renderer renderer(Font{});
    Pcg32 random(SEED);
    // Impact 600 brings the shake to 1 and dt 0 leaves it there, so the offset moves by the full
    // 22 × (2r − 1).
    renderer.step_camera(view_with(own_car(0, {0, 0}, {0, 0}, 600)), OWN_ID, 0.0f, 1280, 720,
                         random);
    Pcg32 expected(SEED);
    const auto r1 = float(expected.uniform());
    const auto r2 = float(expected.uniform());
    EXPECT_FLOAT_EQ(renderer.camera.offset.x, 640 + 22 * (2 * r1 - 1));
    EXPECT_FLOAT_EQ(renderer.camera.offset.y, 360 + 22 * (2 * r2 - 1));
    EXPECT_NE(renderer.camera.offset.x, 640.0f);
}

}  // namespace
}  // namespace Client
