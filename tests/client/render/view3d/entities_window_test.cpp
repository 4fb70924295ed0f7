// The 3-D view's small entities and particles drawn on a real OpenGL 3.3 context (Mesa's software
// rasteriser under Xvfb), each pass on its own over a black background behind the chase camera of
// an own car at (1000, 1000) facing east: what shows, where, and in which colour.

#include <raylib.h>
#include <raymath.h>
#include <rlgl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "client/render/renderer.h"
#include "client/render/view3d/camera_motion.h"
#include "client/render/view3d/entity_look.h"
#include "client/render/view3d/renderer3d.h"
#include "client/teams.h"
#include "tests/client/render/view3d/sunlit_colour.h"
#include "tests/client/render/view3d/view3d_window_fixture.h"
#include "tests/client/window_fixture.h"

namespace {

using ClientTest::color_near;
using ClientTest::describe;

constexpr Color BLACK_BACKGROUND{0, 0, 0, 255};
// Raylib times: the mines' pulse at its lowest and at its highest; an odd and an even tenth.
const double PULSE_LOW = 1.5 * std::numbers::pi / Client::MINE_PULSE_RATE;
const double PULSE_HIGH = 0.5 * std::numbers::pi / Client::MINE_PULSE_RATE;
constexpr double ODD_TENTH = 100.15;
constexpr double EVEN_TENTH = 100.25;
// A backdrop that no part of a blue car comes near, so that dark tyres show against it as well
// as paint does.
constexpr Color GREEN_BACKDROP{0, 255, 0, 255};

Vector3 point(Sim::Vec2 ground, double height) {
    return {float(ground.x), float(height), float(ground.y)};
}
Sim::Vec2 operator+(Sim::Vec2 a, Sim::Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Sim::Vec2 operator*(double k, Sim::Vec2 v) { return {k * v.x, k * v.y}; }
Sim::Vec2 direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Looking straight down from `height` over a ground point, with `up` (a ground-plane direction)
// toward the top of the screen.
Camera3D camera_above(Sim::Vec2 ground, double height, Sim::Vec2 up) {
    return {point(ground, height), point(ground, 0), {float(up.x), 0, float(up.y)}, 60,
            CAMERA_PERSPECTIVE};
}

class EntitiesWindow : public ClientTest::View3DWindowTest {
protected:
    void SetUp() override {
        View3DWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto map = std::make_shared<Sim::Map>();
        map->width = 2000;
        map->height = 2000;
        view.map = map;
        Sim::Car own(1, 0);
        own.pos = {1000, 1000};
        view.cars.set(1, own);
        view3d->intro_start = GetTime() - 100;
        view3d->begin_frame(*map, view.car(1), config);
    }

    // One pass inside the 3-D mode with the view's projection, over black or `background`.
    Image frame_of(const std::function<void()>& pass, Color background = BLACK_BACKGROUND) {
        return capture_frame([&] {
            ClearBackground(background);
            BeginMode3D(view3d->camera);
            rlSetMatrixProjection(MatrixPerspective(Client::CAMERA_FOVY_RADIANS,
                                                    double(WIDTH) / HEIGHT, Client::NEAR_PLANE,
                                                    Client::FAR_PLANE));
            pass();
            EndMode3D();
        });
    }

    Color at(const Image& frame, Vector3 p) const {
        const Vector2 s = GetWorldToScreenEx(p, view3d->camera, WIDTH, HEIGHT);
        return pixel(frame, int(s.x), int(s.y));
    }

    Sim::GameState view;
    Sim::Config config;
};

TEST_F(EntitiesWindow, MineLightsPulseInTheirTeamColour) {
    view.mines.push_back({7, 0, 1, {1100, 1000}, true});
    view.mines.push_back({8, 1, 1, {1100, 1040}, false});
    const Vector3 light0{1100, 5, 1000}, light1{1100, 5, 1040};
    struct Case {
        double time;
        Color blue, orange;
    };
    const Case cases[] = {
        {PULSE_LOW, {25, 47, 63, 255}, {58, 37, 13, 255}},
        {PULSE_HIGH, Client::team_color(0), Client::team_color(1)},
    };
    for (const Case& c : cases) {
        Image frame = frame_of([&] { view3d->draw_mines(view, c.time); });
        EXPECT_TRUE(color_near(at(frame, light0), c.blue, 2)) << c.time;
        EXPECT_TRUE(color_near(at(frame, light1), c.orange, 2)) << c.time;
        // The puck under the light, lit grey, on the ground beside it.
        const Color puck = at(frame, {1100, 2, 1007});
        EXPECT_FALSE(color_near(puck, BLACK_BACKGROUND, 10)) << describe(puck);
        UnloadImage(frame);
    }
}

TEST_F(EntitiesWindow, OldCratesBlinkAndFallingOnesMarkWhereTheyLand) {
    Sim::Crate landed{3, Sim::CrateItem::Health, {1150, 980}, 0, 60.0};
    Sim::Crate falling{4, Sim::CrateItem::Mines, {1150, 1040}, 100, 0};
    view.crates = {landed, falling};
    const Color health = Client::crate_item_color(Sim::CrateItem::Health);
    const Color mines = Client::crate_item_color(Sim::CrateItem::Mines);
    // The top of the lid plate at the box's axis, which the spin does not move.
    auto lid = [](const Sim::Crate& crate, double time) {
        return Vector3{float(crate.pos.x), float(Client::crate_centre_height(crate, time) + 17),
                       float(crate.pos.y)};
    };
    for (const double time : {ODD_TENTH, EVEN_TENTH}) {
        Image frame = frame_of([&] { view3d->draw_crates(view, config, time); });
        const bool shown = time == EVEN_TENTH;
        EXPECT_EQ(color_near(at(frame, lid(landed, time)), health, 3), shown)
            << time << ": " << describe(at(frame, lid(landed, time)));
        EXPECT_TRUE(color_near(at(frame, lid(falling, time)), mines, 3)) << "a young crate never blinks";
        // The marker on the ground: the item colour at alpha 76 over black.
        const Color marker = at(frame, {1150, 1, 1040});
        EXPECT_TRUE(color_near(marker, {70, 61, 20, 255}, 3)) << describe(marker);
        EXPECT_TRUE(color_near(at(frame, {1150, 1, 980}), BLACK_BACKGROUND, 0)) << "landed: none";
        UnloadImage(frame);
    }
}

TEST_F(EntitiesWindow, RocketsGlowUntilTheyFadeOut) {
    view.rockets.push_back({5, 0, 1, {1150, 1000}, {1400, 0}, 0});
    view.rockets.push_back({6, 0, 1, {1150, 1060}, {0, -1400}, 1.0});
    Image frame = frame_of([&] { view3d->draw_rockets(view, 10); });
    const Color core = at(frame, {1150, float(Client::ROCKET_HEIGHT), 1000});
    EXPECT_GE(core.r, 250) << describe(core);
    EXPECT_GE(core.g, 225) << describe(core);
    EXPECT_GE(core.b, 170) << describe(core);
    EXPECT_TRUE(color_near(at(frame, {1150, float(Client::ROCKET_HEIGHT), 1060}), BLACK_BACKGROUND))
        << "faded out";
    UnloadImage(frame);
}

// Seen from above, one rocket at a time: whichever way it flies, its flame (255, 140, 40) at
// alpha 229 (0.9 of a rocket inside the arena) is added over black at its tail, 13 behind its
// centre, and nothing lies just ahead of its nose.
TEST_F(EntitiesWindow, ARocketsFlameTrailsBehindItWhicheverWayItFlies) {
    const Sim::Vec2 flights[] = {{1400, 0}, {0, -1400}, {-990, 990}};
    for (const Sim::Vec2& vel : flights) {
        SCOPED_TRACE("flying " + std::to_string(vel.x) + ", " + std::to_string(vel.y));
        const Sim::Rocket rocket{5, 0, 1, {1150, 1000}, vel, 0};
        view.rockets = {rocket};
        const Sim::Vec2 heading = direction(std::atan2(vel.y, vel.x));
        view3d->camera = camera_above(rocket.pos, Client::ROCKET_HEIGHT + 120, heading);
        Image frame = frame_of([&] { view3d->draw_rockets(view, 10); });
        const Color tail = at(frame, point(rocket.pos + -16.0 * heading, Client::ROCKET_HEIGHT));
        EXPECT_TRUE(color_near(tail, {229, 126, 36, 255}, 3)) << "the tail " << describe(tail);
        EXPECT_TRUE(color_near(at(frame, point(rocket.pos + 16.0 * heading, Client::ROCKET_HEIGHT)),
                               BLACK_BACKGROUND, 2))
            << "ahead of the nose";
        UnloadImage(frame);
    }
}

TEST_F(EntitiesWindow, FlagsShowTheirPadAtHomeAndTheirGemUnlessCarried) {
    Sim::Flag standing;
    standing.team = 1;
    standing.home = standing.pos = {1200, 950};
    Sim::Flag carried;
    carried.team = 0;
    carried.home = {1200, 1050};
    carried.pos = {1150, 1050};
    carried.at_home = false;
    carried.carrier = 1;
    view.flags = {standing, carried};
    const double time = std::numbers::pi / 4.4;  // the gems at the top of their bob
    Image frame = frame_of([&] { view3d->draw_flags(view, time); });
    // Pads: the team colour over black at alpha 90, lit by the shader.
    for (const auto& [home, team] : {std::pair{Vector3{1200, 4, 950}, 1}, {Vector3{1200, 4, 1050}, 0}}) {
        const Color pad = at(frame, home);
        const Color colour = Client::team_color(team);
        EXPECT_FALSE(color_near(pad, BLACK_BACKGROUND, 8)) << team;
        EXPECT_EQ(pad.r > pad.b, colour.r > colour.b) << describe(pad);
    }
    const Color gem = at(frame, {1200, 50 + 5 - 4, 950});
    EXPECT_FALSE(color_near(gem, BLACK_BACKGROUND, 30)) << "standing gem " << describe(gem);
    EXPECT_TRUE(color_near(at(frame, {1150, 50 + 5 - 4, 1050}), BLACK_BACKGROUND))
        << "a carried flag's gem is over its carrier";
    UnloadImage(frame);
}

TEST_F(EntitiesWindow, CarsShowInPlaySinkWhenFallenAndVanishWhenWrecked) {
    Sim::Car in_play(2, 1);
    in_play.pos = {1250, 940};
    in_play.carrying = 0;  // the blue flag over an orange car
    Sim::Car wrecked(3, 1);
    wrecked.pos = {1250, 1060};
    wrecked.respawn_in = 2.5;
    Sim::Car sinking(4, 2);
    sinking.pos = {1400, 1000};
    sinking.fell = true;
    sinking.respawn_in = 4.0;  // one second into its fall: 350 down
    for (const Sim::Car& car : {in_play, wrecked, sinking}) view.cars.set(car.id, car);
    const double time = std::numbers::pi / 4.4;  // the gem at the top of its bob
    Image frame = frame_of([&] { view3d->draw_cars(view, config, time, 1.0 / 60); });

    // The orange body's face toward the camera, and the blue gem 30 over the turret's top.
    const Color body = at(frame, {1250 - 44, 21, 940});
    EXPECT_TRUE(body.r > body.g + 20 && body.g > body.b + 20) << describe(body);
    // Its facets glint white where the sun catches them; the others show the blue.
    const Vector2 gem = GetWorldToScreenEx({1250, 47 + 30 + 5, 940}, view3d->camera, WIDTH, HEIGHT);
    int blue = 0;
    for (int y = int(gem.y) - 6; y <= int(gem.y) + 6; ++y) {
        for (int x = int(gem.x) - 10; x <= int(gem.x) + 10; ++x) {
            const Color c = pixel(frame, x, y);
            if (c.b > c.r + 30 && c.b > 60) ++blue;
        }
    }
    EXPECT_GE(blue, 10);
    EXPECT_TRUE(view3d->suspensions.contains(2));

    EXPECT_TRUE(color_near(at(frame, {1250, 21, 1060}), BLACK_BACKGROUND)) << "wrecked";
    EXPECT_FALSE(view3d->suspensions.contains(3));

    // The fallen car tumbles 350 below the ground, not on it.
    EXPECT_TRUE(color_near(at(frame, {1400, 21, 1000}), BLACK_BACKGROUND));
    EXPECT_FALSE(color_near(at(frame, {1400, -350 + 23.5f, 1000}), BLACK_BACKGROUND, 10));
    EXPECT_FALSE(view3d->suspensions.contains(4));
    UnloadImage(frame);
}

// Seen from above the turret's pivot, 6 behind the car's centre: the barrel runs from 21 to 73
// out along the aim at height 39, radius 3, whatever the heading; nothing lies on the other
// side, where a turret turned against the aim would point.
TEST_F(EntitiesWindow, TheBarrelPointsAlongTheAimFromThePivotBehindTheCentre) {
    const double pi = std::numbers::pi;
    struct Case {
        double heading, turret;
    };
    const Case cases[] = {{0, pi / 2}, {0, -pi / 2}, {pi / 2, pi}, {pi, pi / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading) + ", turret " +
                     std::to_string(c.turret));
        Sim::Car& car = *view.car(1);
        car.heading = c.heading;
        car.turret = c.turret;
        const Sim::Vec2 forward = direction(c.heading);
        const Sim::Vec2 aim = direction(c.turret);
        const Sim::Vec2 mirrored = direction(2 * c.heading - c.turret);
        const Sim::Vec2 pivot = car.pos + -6.0 * forward;
        view3d->camera = camera_above(pivot, 220, forward);
        Image frame = frame_of([&] { view3d->draw_cars(view, config, 10, 1.0 / 60); });
        for (const double d : {40.0, 55.0, 70.0}) {
            const Color barrel = at(frame, point(pivot + d * aim, 39));
            EXPECT_FALSE(color_near(barrel, BLACK_BACKGROUND, 12))
                << d << " out along the aim: " << describe(barrel);
            EXPECT_TRUE(color_near(at(frame, point(pivot + d * mirrored, 39)), BLACK_BACKGROUND, 2))
                << d << " out against the aim";
        }
        EXPECT_TRUE(color_near(at(frame, point(pivot + 77.0 * aim, 39)), BLACK_BACKGROUND, 2))
            << "past the muzzle";
        for (const double along : {-6.0, 6.0}) {
            EXPECT_TRUE(color_near(at(frame, point(pivot + 55.0 * aim + along * forward, 39)),
                                   BLACK_BACKGROUND, 2))
                << along << " beside the barrel";
        }
        UnloadImage(frame);
    }
}

// Points of a car's frame (forward from its centre, height above its origin, side: positive
// along the heading turned by +90 degrees) that the car covers or leaves open, over a green
// backdrop, seen level from 160 away: from beside it on the negative side, where points at side
// -29.5 lie on the near wheels' outer faces and at -20 on the body's near side, or from behind,
// where points at forward -27.6 lie on the turret's rear face.
// - Level, the wheels (radius 12, axle 12) sit 37 ahead of and behind the centre.
// - Heading up an ascending ramp (slope 0.2), the chassis tilts 11.31 degrees nose up about the
//   car's origin: the body's rear top corner drops below height 27, the barrel rises to 48 at 49
//   ahead. Across it, the chassis rolls as much, its top leaning downhill (here toward +side).
// - A body pitched 30 degrees nose up swings about its underside, 11 above the origin; a heaved
//   body moves down with its turret, the chassis staying.
TEST_F(EntitiesWindow, WheelsTiltPitchAndHeavePlaceTheCarsParts) {
    const double pi = std::numbers::pi;
    struct Sample {
        const char* what;
        float forward, height, side;
        bool covered;
    };
    struct Case {
        const char* name;
        bool on_ramp, from_behind;
        double heading, body_pitch, heave;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"level",
         false, false, 0, 0, 0,
         {{"front wheel", 47, 12, -29.5f, true},
          {"rear wheel", -47, 12, -29.5f, true},
          {"past the front wheel", 51, 12, -29.5f, false},
          {"past the rear wheel", -51, 12, -29.5f, false},
          {"the body's rear", -40, 27, -20, true},
          {"the turret", -6, 44, -15, true},
          {"over the barrel's muzzle", 49, 48, -20, false}}},
        {"up an ascending ramp",
         true, false, 0, 0, 0,
         {{"over the body's rear", -40, 27, -20, false},
          {"the raised barrel", 49, 48, -20, true}}},
        {"across the ramp",
         true, true, pi / 2, 0, 0,
         {{"the turret leaning downhill", -27.6f, 40, 20, true},
          {"off the turret's uphill top corner", -27.6f, 42, -11.5f, false}}},
        {"level, from behind",
         false, true, pi / 2, 0, 0,
         {{"beside the upright turret", -27.6f, 40, 20, false},
          {"the upright turret's top corner", -27.6f, 42, -11.5f, true}}},
        {"body pitched 30 degrees",
         false, false, 0, 30, 0,
         {{"the raised front of the body", 29, 44.5f, -20, true},
          {"before the body's raised front", 38.5f, 38, -20, false},
          {"under the body's raised rear", -42.5f, 27, -20, false}}},
        {"body heaved 8 down",
         false, false, 0, 0, -8,
         {{"over the lowered body's rear", -40, 27, -20, false},
          {"over the lowered turret", -6, 44, -15, false}}},
    };
    auto ramp_map = std::make_shared<Sim::Map>(*view.map);
    ramp_map->ramps.push_back({{900, 900, 300, 200}, 60, true, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::GameState scene = view;
        Sim::Car& car = *scene.car(1);
        car.heading = car.turret = c.heading;
        if (c.on_ramp) {
            scene.map = ramp_map;
            car.pos = {1050, 1000};
            car.z = 30;  // half way up the ramp
        }
        view3d->suspensions.clear();
        Client::Renderer3D::Suspension susp;
        susp.pitch = c.body_pitch;
        susp.heave = c.heave;
        view3d->suspensions.set(1, susp);
        // Two seconds settle the tilt to the slope (to within e^-10) and leave a still car's
        // springs at rest; a frame without time keeps the pitch and heave set here.
        const double dt = c.on_ramp ? 2.0 : 0.0;

        const Sim::Vec2 forward = direction(c.heading);
        const Sim::Vec2 side = direction(c.heading + pi / 2);
        auto in_world = [&](double along, double height, double across) {
            return point(car.pos + along * forward + across * side, car.z + height);
        };
        view3d->camera = {c.from_behind ? in_world(-160, 25, 0) : in_world(0, 25, -160),
                          in_world(0, 25, 0), {0, 1, 0}, 60, CAMERA_PERSPECTIVE};
        Image frame = frame_of([&] { view3d->draw_cars(scene, config, 10, dt); }, GREEN_BACKDROP);
        for (const Sample& sample : c.samples) {
            const Color seen = at(frame, in_world(sample.forward, sample.height, sample.side));
            if (sample.covered) {
                EXPECT_FALSE(color_near(seen, GREEN_BACKDROP, 60)) << sample.what;
            } else {
                EXPECT_TRUE(color_near(seen, GREEN_BACKDROP, 3)) << sample.what;
            }
        }
        UnloadImage(frame);
    }
}

// A car heading +x seen level from beside it: its running gear is a plain block in the gear
// colour and the wheels' outer faces show the tyre's rubber (24, 24, 28), both lit by this
// frame's sun on faces that point to -y; the barrel is grey, not the team's blue.
TEST_F(EntitiesWindow, RunningGearWheelsAndBarrelShowTheirOwnColours) {
    const Sim::Car& car = *view.car(1);
    view3d->camera = {point(car.pos + Sim::Vec2{0, -160}, 25), point(car.pos, 25), {0, 1, 0}, 60,
                      CAMERA_PERSPECTIVE};
    Image frame = frame_of([&] { view3d->draw_cars(view, config, 10, 1.0 / 60); });
    struct Sample {
        const char* what;
        Vector3 at;
        Color unlit;
    };
    const Sample samples[] = {
        {"the running gear's side", point(car.pos + Sim::Vec2{0, -31}, 12), {40, 40, 46, 255}},
        {"the front wheel's face", point(car.pos + Sim::Vec2{45, -29.5}, 12), {24, 24, 28, 255}},
        {"the rear wheel's face", point(car.pos + Sim::Vec2{-45, -29.5}, 12), {24, 24, 28, 255}},
    };
    for (const Sample& sample : samples) {
        EXPECT_TRUE(color_near(at(frame, sample.at),
                               ClientTest::sunlit_colour(sample.unlit, sample.at, {0, 0, -1},
                                                         view3d->sun_pos),
                               3))
            << sample.what;
    }
    const Color barrel = at(frame, point(car.pos + Sim::Vec2{40, -3}, 39));
    EXPECT_FALSE(color_near(barrel, BLACK_BACKGROUND, 12)) << describe(barrel);
    EXPECT_LE(std::abs(barrel.g - barrel.r), 8) << describe(barrel);
    UnloadImage(frame);
}

TEST_F(EntitiesWindow, ParticlesAreUnlitCubesThatFade) {
    Client::Renderer3D::Particle young;
    young.pos = {1100, 980};
    young.z = 10;
    young.size = 7;
    young.life = 2;
    young.color = {255, 203, 0, 255};
    Client::Renderer3D::Particle old = young;
    old.pos = {1100, 1020};
    old.age = 1;  // half its life: half its size, alpha 127
    view3d->particles = {young, old};
    Image frame = frame_of([&] { view3d->draw_particles(); });
    EXPECT_TRUE(color_near(at(frame, {1100, 13.5f, 980}), young.color, 1));
    EXPECT_TRUE(color_near(at(frame, {1100, 13.5f, 1020}), {127, 101, 0, 255}, 2))
        << describe(at(frame, {1100, 13.5f, 1020}));
    UnloadImage(frame);
}

}  // namespace
