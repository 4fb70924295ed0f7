// The 3-D view's cars, crates, rockets and bursts in the real client program against the
// loopback test server: the own car from the chase camera, a bot parked in its line of fire,
// crates coming down across the square, rockets fired at the bot until it is wrecked.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/render/view3d/camera_motion.h"
#include "client/render/view3d/effects.h"
#include "client/render/view3d/entity_look.h"
#include "client/teams.h"
#include "tests/client/play_fixture.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class ViewEntities : public ProgramInPlay {
protected:
    ViewEntities() : ProgramInPlay({.lifetime = 120, .idle_exit = 30, .datagram_log = false}) {}

    // Holds the left mouse button for a few frames: one rocket.
    void fire(const PrivateDisplay& display) {
        click(display, "1");
    }

    // Keeps the screenshot of a failed check: in KORVANE_TEST_SHOTS when that names a folder,
    // else in the test's own folder (removed afterwards).
    void save(Screenshot& shot, const std::string& name) {
        const char* keep = std::getenv("KORVANE_TEST_SHOTS");
        const fs::path folder = keep ? fs::path(keep) : dir_.path();
        ExportImage(as_image(shot), (folder / (name + ".png")).c_str());
    }
};

// The chase camera behind the own car at rest at the player's start (1500, 2000), facing east
// with its turret straight ahead: 180 behind and 120 up, looking at 95 above the car.
Camera3D chase_camera() {
    Camera3D camera{};
    camera.position = {1320, 120, 2000};
    camera.target = {1500, 95, 2000};
    camera.up = {0, 1, 0};
    camera.fovy = Client::CAMERA_FOVY;
    camera.projection = CAMERA_PERSPECTIVE;
    return camera;
}

// Where a ground-plane point (x, y) at height h shows on the 1280 × 720 screen.
Vector2 on_screen(double x, double h, double y) {
    return GetWorldToScreenEx({float(x), float(h), float(y)}, chase_camera(), 1280, 720);
}

Color pixel(Screenshot& shot, Vector2 p) { return GetImageColor(as_image(shot), int(p.x), int(p.y)); }

std::string describe(Screenshot& shot, Vector2 p) {
    const Color c = pixel(shot, p);
    return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + "): " +
           std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
}

// Lit, textured paint of a team: the sun and the paint's noise change its brightness, not the
// order of its channels. (The floor, bluish in the shade, stays darker than these.)
bool looks_blue(Color c) { return c.b >= 60 && c.b >= 1.4 * c.r && c.b >= c.g + 10; }
bool looks_orange(Color c) { return c.r >= 45 && c.r >= 1.25 * c.g && c.g >= 1.5 * c.b; }

// The parked bot (x 2200, facing the own car): its body's and turret's faces toward the camera.
constexpr double BOT_X = 2200;
bool bot_shown(Screenshot& shot) {
    const Vector2 points[] = {on_screen(BOT_X - 44, 21, 1995), on_screen(BOT_X - 44, 16, 2010),
                              on_screen(BOT_X - 44, 26, 1985), on_screen(BOT_X - 15, 39, 2000)};
    return std::all_of(std::begin(points), std::end(points),
                       [&](Vector2 p) { return looks_orange(pixel(shot, p)); });
}

// Pixels of the given colour within `radius` pixels of screen point p.
int pixels_near(Screenshot& shot, Vector2 p, int radius, Color colour, int tolerance) {
    const Image image = as_image(shot);
    int count = 0;
    for (int y = int(p.y) - radius; y <= int(p.y) + radius; ++y) {
        for (int x = int(p.x) - radius; x <= int(p.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            if (colors_close(GetImageColor(image, x, y), colour, tolerance)) ++count;
        }
    }
    return count;
}

// A burst's particles around the parked bot: unlit, unfogged cubes of its palette, gold and
// the wrecked car's own orange (a rocket's burst is in the shooter's blue instead).
int burst_pixels(Screenshot& shot, Color colour) {
    const Vector2 centre = on_screen(BOT_X, 60, 2000);
    return pixels_near(shot, centre, 90, colour, 40);
}

// A rocket in flight between the own car and the bot: its additive core and flame light up the
// line of flight.
int rocket_pixels(Screenshot& shot) {
    const Vector2 from = on_screen(1600, 39, 2000);
    const Vector2 to = on_screen(BOT_X - 50, 39, 2000);
    const Image image = as_image(shot);
    int count = 0;
    for (int y = int(to.y) - 6; y <= int(from.y) + 6; ++y) {
        for (int x = int(from.x) - 8; x <= int(from.x) + 8; ++x) {
            const Color c = GetImageColor(image, x, y);
            if (c.r >= 240 && c.g >= 205 && c.b >= 140) ++count;
        }
    }
    return count;
}

TEST_F(ViewEntities, CarsCratesRocketsAndAWreckBurstShowInTheChaseView) {
    start_server({"--bots", "1", "--bot-ahead", "700", "--crate-every", "1"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // After the intro: the own car in its team's blue from behind, the orange bot ahead, and the
    // crates of the first drops come down where the server drops them.
    const Vector2 own_body = on_screen(1456, 21, 2000);
    const Vector2 own_turret = on_screen(1473, 39, 2000);
    auto settled = [&](Screenshot& shot) {
        return looks_blue(pixel(shot, own_body)) && looks_blue(pixel(shot, own_turret)) &&
               bot_shown(shot);
    };
    std::this_thread::sleep_for(6s);
    auto chase = wait_for_screen(display, settled, 10s);
    if (!chase) {
        Screenshot shot = display.screenshot();
        save(shot, "chase");
        ADD_FAILURE() << "own car at " << describe(shot, own_body) << describe(shot, own_turret)
                      << "bot at " << describe(shot, on_screen(BOT_X - 44, 21, 1995))
                      << describe(shot, on_screen(BOT_X - 15, 39, 2000));
    }
    ASSERT_TRUE(chase.has_value()) << "no blue own car and orange bot in the chase view";
    EXPECT_EQ(rocket_pixels(*chase), 0);
    EXPECT_LT(burst_pixels(*chase, Client::BURST_GOLD), 3);

    // Crate 1 (rockets) at (3500, 2900) and crate 6 (health) at (3400, 1300), landed: their lids
    // and edges in the item colours, which fog does not touch.
    auto crates = [&](Screenshot& shot) {
        const Vector2 rockets = on_screen(3500, 45, 2900);
        const Vector2 health = on_screen(3400, 45, 1300);
        return pixels_near(shot, rockets, 10, Client::crate_item_color(Sim::CrateItem::Rockets),
                           16) >= 3 &&
               pixels_near(shot, health, 10, Client::crate_item_color(Sim::CrateItem::Health),
                           16) >= 3;
    };
    const auto with_crates = wait_for_screen(display, crates, 10s);
    if (!with_crates) {
        Screenshot shot = display.screenshot();
        save(shot, "crates");
    }
    EXPECT_TRUE(with_crates.has_value()) << "no crates where they were dropped";

    // A rocket flies from the turret toward the bot; its hit leaves the bot standing.
    fire(display);
    const auto rocket = wait_for_screen(display, [](Screenshot& s) { return rocket_pixels(s) >= 3; },
                                        3s);
    EXPECT_TRUE(rocket.has_value()) << "no rocket in flight";

    // The second hit wrecks it: the car is gone and its burst flies, with its own orange.
    std::this_thread::sleep_for(1s);
    fire(display);
    auto wreck = [](Screenshot& s) {
        return !bot_shown(s) && burst_pixels(s, Client::BURST_GOLD) >= 4 &&
               burst_pixels(s, Client::team_color(1)) >= 4;
    };
    const auto burst = wait_for_screen(display, wreck, 5s);
    if (!burst) {
        Screenshot shot = display.screenshot();
        save(shot, "wreck");
    }
    EXPECT_TRUE(burst.has_value()) << "no wreck burst where the bot stood";
}

}  // namespace
}  // namespace ClientTest
