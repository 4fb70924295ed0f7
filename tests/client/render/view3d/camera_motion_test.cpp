#include "client/render/view3d/camera_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/render/effects_random.h"
#include "client/render/view3d/renderer3d.h"
#include "sim/config.h"

namespace {

using Client::Renderer3D;

TEST(IntroEase, RunsACubicEaseInAndOutOverFiveSeconds) {
    EXPECT_EQ(Client::intro_ease(std::nullopt, 100), 0);
    struct Case {
        double elapsed, ease;
    };
    for (const Case c : {Case{-1, 0}, {0, 0}, {1.25, 0.0625}, {2.5, 0.5}, {3.75, 0.9375},
                         {5, 1}, {60, 1}}) {
        EXPECT_DOUBLE_EQ(Client::intro_ease(10.0, 10.0 + c.elapsed), c.ease) << c.elapsed;
    }
}

TEST(CameraShake, LandingsImpactsAndBlastsAddToItUpToOne) {
    // Landings: nothing down to -150, full strength (1.2, clamped to 1) from -750 on.
    EXPECT_EQ(Client::shake_after_landing(0, -150), 0);
    EXPECT_EQ(Client::shake_after_landing(0.25f, -100), 0.25f);
    EXPECT_FLOAT_EQ(Client::shake_after_landing(0, -450), 0.6f);
    EXPECT_EQ(Client::shake_after_landing(0, -750), 1);
    EXPECT_EQ(Client::shake_after_landing(0, -5000), 1);
    // A wreck's impact equals the top speed: a full shake from calm.
    EXPECT_EQ(Client::shake_after_impact(0, 600, 600), 1);
    EXPECT_FLOAT_EQ(Client::shake_after_impact(0.2f, 150, 600), 0.45f);
    EXPECT_EQ(Client::shake_after_impact(0.2f, 0, 600), 0.2f);
    EXPECT_EQ(Client::shake_after_impact(0.9f, 600, 600), 1);

    // Blasts: a mine within reach 43, a rocket within its radius 130, anything nearer than 700.
    struct Case {
        bool mine;
        double distance;
        float amount;
    };
    for (const Case c : {Case{true, 43, 0.9f}, {true, 0, 0.9f}, {true, 350, 0.3f},
                         {true, 700, 0}, {false, 0, 0.9f}, {false, 65, 0.45f},
                         {false, 130, 0}, {false, 131, float((1 - 131.0 / 700) * 0.6)},
                         {false, 1000, 0}}) {
        EXPECT_FLOAT_EQ(Client::blast_shake(c.mine, c.distance, 43, 130), c.amount)
            << (c.mine ? "mine at " : "rocket at ") << c.distance;
    }
    Renderer3D renderer;
    const Sim::Config config;
    renderer.shake = 0.5f;
    renderer.add_blast_shake(true, 10, config);
    EXPECT_EQ(renderer.shake, 1);
    renderer.shake = 0.5f;
    renderer.add_blast_shake(false, 2000, config);
    EXPECT_EQ(renderer.shake, 0.5f);
}

TEST(CameraShake, JittersUpToThirtyEachWayAndDiesAwayInAThirdOfASecond) {
    EXPECT_EQ(Client::camera_jitter(1, 1, 0).x, 30);
    EXPECT_EQ(Client::camera_jitter(1, 1, 0).y, -30);
    EXPECT_FLOAT_EQ(Client::camera_jitter(0.5f, 1, 0.5).x, 7.5f);
    EXPECT_EQ(Client::camera_jitter(0.5f, 1, 0.5).y, 0);
    EXPECT_EQ(Client::camera_jitter(0, 1, 1).x, 0);
    EXPECT_EQ(Client::decayed_camera_shake(1, 1.0f / 3), 0);
    EXPECT_FLOAT_EQ(Client::decayed_camera_shake(1, 1.0f / 6), 0.5f);
    EXPECT_EQ(Client::decayed_camera_shake(0.1f, 1), 0);
}

TEST(ChaseCamera, HeightAndDistanceFollowTheSpeed) {
    struct Case {
        double speed;
        float height, distance;
    };
    for (const Case c : {Case{0, 120, 180}, {300, 150, 230}, {600, 180, 280}, {900, 180, 280}}) {
        // A frame of a quarter second or more closes the whole gap.
        EXPECT_FLOAT_EQ(Client::eased_chase_height(100, c.speed, 600, 0.25f), c.height);
        EXPECT_FLOAT_EQ(Client::eased_chase_distance(100, c.speed, 600, 1), c.distance);
    }
    // A 60th of a second closes a 15th of it.
    EXPECT_FLOAT_EQ(Client::eased_chase_height(120, 600, 600, 1.0f / 60), 124);
}

class CameraStep : public ::testing::Test {
protected:
    CameraStep() {
        map.width = 6000;
        map.height = 4000;
        car.pos = {1500, 2000};
    }
    void step(const Sim::Car* own, double now, float dt) {
        renderer.update_camera(map, own, config, now, dt, random);
    }
    Sim::Map map;
    Sim::Config config;
    Sim::Car car{1, 0};
    Renderer3D renderer;
    Client::Pcg32 random{42};
};

TEST_F(CameraStep, WithoutTheOwnCarTheCameraLooksDownOnTheWholeArena) {
    renderer.shake = 1;  // decays, moves nothing
    step(nullptr, 50, 1.0f / 60);
    EXPECT_FLOAT_EQ(renderer.camera.position.x, 3000);
    EXPECT_FLOAT_EQ(renderer.camera.position.y, 6000);
    EXPECT_FLOAT_EQ(renderer.camera.position.z, 4720);
    EXPECT_FLOAT_EQ(renderer.camera.target.x, 3000);
    EXPECT_FLOAT_EQ(renderer.camera.target.y, 0);
    EXPECT_FLOAT_EQ(renderer.camera.target.z, 2000);
    EXPECT_FLOAT_EQ(renderer.shake, 0.95f);
    renderer.update_fog(50);
    const double dist = std::sqrt(6000.0 * 6000 + 2720.0 * 2720);
    EXPECT_NEAR(renderer.fog_start, dist + 1200, 1e-2);
    EXPECT_NEAR(renderer.fog_end, dist + 10000, 1e-2);
    // Two random draws in every frame.
    Client::Pcg32 expected{42};
    expected.uniform();
    expected.uniform();
    EXPECT_EQ(random.state(), expected.state());
}

TEST_F(CameraStep, TheIntroFliesFromTheOverviewToTheChasePosition) {
    renderer.intro_start = 100;
    // Half way the camera is half way; at the end it is behind the car, which faces east.
    step(&car, 102.5, 0);
    EXPECT_FLOAT_EQ(renderer.camera.position.x, 3000 + 0.5f * ((1500 - 180) - 3000));
    EXPECT_FLOAT_EQ(renderer.camera.position.y, 6000 + 0.5f * (120 - 6000));
    EXPECT_FLOAT_EQ(renderer.camera.target.y, 0.5f * 95);
    step(&car, 105, 0);
    EXPECT_FLOAT_EQ(renderer.camera.position.x, 1320);
    EXPECT_FLOAT_EQ(renderer.camera.position.y, 120);
    EXPECT_FLOAT_EQ(renderer.camera.position.z, 2000);
    EXPECT_FLOAT_EQ(renderer.camera.target.x, 1500);
    EXPECT_FLOAT_EQ(renderer.camera.target.y, 95);
    EXPECT_FLOAT_EQ(renderer.camera.target.z, 2000);
    renderer.update_fog(105);
    EXPECT_NEAR(renderer.fog_end, std::hypot(180.0, 25.0) + 4200, 1e-3);
}

TEST_F(CameraStep, TheChaseCameraTurnsWithTheTurretAndShakesOnlyOnTheGround) {
    renderer.intro_start = 0;
    car.turret = M_PI / 2;  // south on the map, +z in 3-D
    car.z = 40;             // above a flat ground: in the air
    car.vz = -800;
    step(&car, 10, 1);
    EXPECT_NEAR(renderer.cam_dir.x, 0, 1e-12);
    EXPECT_NEAR(renderer.cam_dir.y, 1, 1e-12);
    EXPECT_TRUE(renderer.airborne);
    EXPECT_EQ(renderer.air_vz, -800);
    EXPECT_EQ(renderer.shake, 0);
    EXPECT_FLOAT_EQ(renderer.camera.position.y, 160);
    EXPECT_FLOAT_EQ(renderer.camera.position.z, 1820);

    // Landing hard: full shake; jitter reaches the ground plane only, never the height.
    car.z = 0;
    step(&car, 10.01, 0);
    EXPECT_FALSE(renderer.airborne);
    EXPECT_EQ(renderer.shake, 1);
    const Vector3 p = renderer.camera.position, t = renderer.camera.target;
    EXPECT_FLOAT_EQ(p.y, 120);
    EXPECT_FLOAT_EQ(t.y, 95);
    EXPECT_LE(std::abs(p.x - 1500), 30);
    EXPECT_LE(std::abs(p.z - 1820), 30);
    EXPECT_FLOAT_EQ(t.x - p.x, 0);  // position and target move together
    EXPECT_NEAR(t.z - p.z, 180, 1e-3);
    // A third of a second later the shake is gone, and the frame after sits still.
    step(&car, 10.02, 1.0f / 3);
    EXPECT_EQ(renderer.shake, 0);
    step(&car, 10.03, 0);
    EXPECT_FLOAT_EQ(renderer.camera.position.x, 1500);
    EXPECT_FLOAT_EQ(renderer.camera.target.z, 2000);
}

TEST_F(CameraStep, AFallenCarIsFollowedDownWithTheChaseFrozen) {
    renderer.intro_start = 0;
    renderer.cam_height = 150;
    renderer.cam_distance = 200;
    renderer.shake = 0.5f;
    car.respawn_in = 4.5;  // half a second into its fall of 3 s
    car.fell = true;
    car.z = 10;
    car.vel = {600, 0};
    car.turret = 1;
    car.impact = 600;
    step(&car, 20, 0);
    EXPECT_EQ(renderer.cam_height, 150);
    EXPECT_EQ(renderer.cam_distance, 200);
    EXPECT_EQ(renderer.cam_dir.x, 1);
    EXPECT_EQ(renderer.shake, 0.5f);
    // 350 t² below its height, the camera's height above that.
    EXPECT_FLOAT_EQ(renderer.camera.target.y, 95 + 10 - 87.5f);
    EXPECT_FLOAT_EQ(renderer.camera.position.y, 150 + 10 - 87.5f);
    // Past its fall the drop stays at its deepest.
    car.respawn_in = 1;
    step(&car, 20, 0);
    EXPECT_FLOAT_EQ(renderer.camera.target.y, 95 + 10 - 3150);
}

TEST(Sky, ItsPiecesFollowTheHorizon) {
    struct Case {
        int hy;
        std::optional<int> top;
        int band;
        std::optional<int> fog;
    };
    const int H = 720;
    for (const Case c : {Case{273, 173, 173, 273},
                         Case{100, std::nullopt, 0, 100},    // band from the top
                         Case{50, std::nullopt, -50, 50},
                         Case{-500, std::nullopt, -100, 0},  // above the screen: fog fills it
                         Case{719, 619, 619, 719},
                         Case{720, 620, 620, std::nullopt},  // below the screen: no fog fill
                         Case{5000, 720, 720, std::nullopt}}) {
        SCOPED_TRACE("horizon at " + std::to_string(c.hy));
        const Client::SkyLayout sky = Client::sky_layout(c.hy, H);
        EXPECT_EQ(sky.top_height, c.top);
        EXPECT_EQ(sky.band_y, c.band);
        EXPECT_EQ(sky.fog_y, c.fog);
    }
    EXPECT_EQ(Client::horizon_row(272.9f), 272);
    EXPECT_EQ(Client::horizon_row(-3.5f), -3);
    // Not a number (a camera straight above its target): far above, so fog fills the screen.
    for (const float y : {std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity(), -1e30f}) {
        const Client::SkyLayout sky = Client::sky_layout(Client::horizon_row(y), H);
        EXPECT_EQ(sky.fog_y, 0);
        EXPECT_FALSE(sky.top_height);
    }
    EXPECT_FALSE(Client::sky_layout(Client::horizon_row(1e30f), H).fog_y);

    Camera3D camera{};
    camera.position = {100, 120, 50};
    camera.target = {100, 0, 51};
    const Vector3 far = Client::horizon_point(camera);
    EXPECT_FLOAT_EQ(far.x, 100);
    EXPECT_FLOAT_EQ(far.y, 120);
    EXPECT_FLOAT_EQ(far.z, 100050);
}

TEST(Sun, CirclesTheArenaCentreOnceAMinuteAtHalfItsWidth) {
    Sim::Map map;
    map.width = 6000;
    map.height = 4000;
    Renderer3D renderer;
    struct Case {
        double time;
        float x, z;
    };
    // On an ellipse of a third of the arena's width and height, east at whole minutes, then
    // south (+z), west and north.
    for (const Case c : {Case{0, 5000, 2000}, {15, 3000, 2000 + 4000 / 3.0f}, {30, 1000, 2000},
                         {45, 3000, 2000 - 4000 / 3.0f}, {120, 5000, 2000}}) {
        SCOPED_TRACE("at " + std::to_string(c.time) + " s");
        renderer.update_sun(map, c.time);
        EXPECT_NEAR(renderer.sun_pos.x, c.x, 1e-3);
        EXPECT_EQ(renderer.sun_pos.y, 3000);
        EXPECT_NEAR(renderer.sun_pos.z, c.z, 1e-3);
    }
}

TEST(NewRound, ClearsTheIntroTheCachesAndTheParticlesOnly) {
    Renderer3D renderer;
    renderer.intro_start = 5;
    renderer.shake = 0.5f;
    renderer.cam_height = 150;
    renderer.mine_cache.set(1, {});
    renderer.rocket_cache.set(2, {});
    renderer.crate_cache.set(3, {});
    renderer.particles.push_back({});
    renderer.burst_shown.set(4, true);
    renderer.suspensions.set(4, {});
    renderer.new_round();
    EXPECT_FALSE(renderer.intro_start);
    EXPECT_TRUE(renderer.mine_cache.empty());
    EXPECT_TRUE(renderer.rocket_cache.empty());
    EXPECT_TRUE(renderer.crate_cache.empty());
    EXPECT_TRUE(renderer.particles.empty());
    EXPECT_EQ(renderer.burst_shown.size(), 1u);
    EXPECT_EQ(renderer.suspensions.size(), 1u);
    EXPECT_EQ(renderer.shake, 0.5f);
    EXPECT_EQ(renderer.cam_height, 150);
}

}  // namespace
