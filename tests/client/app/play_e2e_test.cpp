// The client program against the loopback test server, driven as a player drives it: xdotool
// types and holds keys in its window on a private X display, screenshots show what it drew, and
// the server's log of received datagrams shows what it sent.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/constants.h"
#include "client/render/map_style.h"
#include "client/render/view3d/camera_motion.h"
#include "client/render/view3d/view3d_style.h"
#include "client/teams.h"
#include "tests/client/datagram_log.h"
#include "tests/client/hud_text.h"
#include "tests/client/play_fixture.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class PlayProgram : public ProgramInPlay {
protected:
    // Its longest test plays for a minute.
    PlayProgram() : ProgramInPlay({.lifetime = 150, .idle_exit = 30}) {}

    // The wait status of the program once it ended within the time.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
        return program_->wait_for_exit(timeout);
    }

    // The splash where the loading and nickname screens put it on the 1280×720 display.
    static bool shows_splash(Screenshot& shot) {
        const Image image = as_image(shot);
        return std::all_of(std::begin(SPLASH_SPOTS), std::end(SPLASH_SPOTS), [&](const SplashSpot& s) {
            const int x = int(280 + s.u * 0.703125), y = int(140 + s.v * 0.703125);
            return colors_close(GetImageColor(image, x, y), s.colour, 3);
        });
    }

    // The hint line of the loading and nickname screens, drawn with alpha over black.
    static bool shows_hint(Screenshot& shot) {
        const auto hint = bounds_of(as_image(shot), band(640, 720), over_black(Client::HINT_COLOR),
                                    TEXT_TOLERANCE);
        return hint && hint->y >= 720 - 54 && std::abs(hint->x + hint->width / 2 - 640) <= 3 &&
               hint->width > 400;
    }

    // Where the loading screen's status message stands: 34 pixels under the splash, size 32.
    static std::optional<Rectangle> status_bounds(Screenshot& shot) {
        return bounds_of(as_image(shot), band(525, 580), Client::STATUS_TEXT_COLOR, TEXT_TOLERANCE);
    }

    // The loading screen with that status message: the splash, the message centred under it at
    // the width the font gives it, and the hint.
    bool shows_status(Screenshot& shot, const std::string& message) const {
        if (!shows_splash(shot) || !shows_hint(shot)) return false;
        const auto status = status_bounds(shot);
        return status && status->y >= 534 && status->y + status->height <= 534 + 34 &&
               std::abs(status->x + status->width / 2 - 640) <= 4 &&
               ink_fits(status->width, text_.width(message, STATUS_SIZE));
    }

    static constexpr int STATUS_SIZE = 32;

    HudTextMetrics text_;
};

// The map's floor grid as a screenshot shows it: where the camera, and so the own car, stands
// in the world, up to whole grid cells.
struct GridView {
    double zoom = 0;     // pixels per world unit
    double phase_x = 0;  // camera x modulo the grid spacing, world units
    double phase_y = 0;
};

// Centres of the runs of screen lines (columns when `vertical`) drawn in the grid colour over
// most of the rows (columns) from `from` to `to`.
std::vector<double> grid_lines(const Image& image, bool vertical, int from, int to, int along_from,
                               int along_to) {
    std::vector<double> lines;
    int run_start = -1;
    for (int i = along_from; i <= along_to; ++i) {
        int hits = 0;
        if (i < along_to) {
            for (int j = from; j < to; ++j) {
                const Color c = vertical ? GetImageColor(image, i, j) : GetImageColor(image, j, i);
                if (colors_close(c, Client::GRID_COLOR, 3)) ++hits;
            }
        }
        const bool on_line = hits >= (to - from) * 8 / 10;
        if (on_line && run_start < 0) run_start = i;
        if (!on_line && run_start >= 0) {
            lines.push_back((run_start + i - 1) / 2.0);
            run_start = -1;
        }
    }
    return lines;
}

double positive_fmod(double v, double m) {
    const double r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

// None when fewer than two lines of each direction show.
std::optional<GridView> grid_view(const Image& image) {
    // Away from the own car in the middle of the screen, and from the heads-up display: its
    // score lines, clock and ammunition along the top, its gauges in the lower right.
    const std::vector<double> columns = grid_lines(image, true, 160, 340, 0, 1280);
    const std::vector<double> rows = grid_lines(image, false, 300, 760, 0, 720);
    if (columns.size() < 2 || rows.size() < 2) return std::nullopt;
    const double spacing = (columns.back() - columns.front()) / double(columns.size() - 1);
    GridView view;
    view.zoom = spacing / Client::GRID_SPACING;
    // The camera's target, the own car, is drawn at the middle of the screen (640, 360).
    view.phase_x = positive_fmod((640 - columns.front()) / view.zoom, Client::GRID_SPACING);
    view.phase_y = positive_fmod((360 - rows.front()) / view.zoom, Client::GRID_SPACING);
    return view;
}

// The change of a phase between two looks, taken as the shorter way round.
double phase_step(double from, double to) {
    const double half = Client::GRID_SPACING / 2.0;
    return positive_fmod(to - from + half, Client::GRID_SPACING) - half;
}

// The own car of team 0 at the middle of the screen.
bool own_car_in_the_middle(const Image& image) {
    int hits = 0;
    for (int y = 350; y < 370; ++y)
        for (int x = 630; x < 650; ++x)
            if (colors_close(GetImageColor(image, x, y), Client::team_color(0), 3)) ++hits;
    return hits >= 150;
}

// The map fills the screen: mostly the arena's floor.
bool shows_map(Screenshot& shot) {
    const Image image = as_image(shot);
    int floor = 0;
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8)
            if (colors_close(GetImageColor(image, x, y), Client::FLOOR_COLOR, 2)) ++floor;
    return floor > (160 * 90) / 2;
}

// The 3-D view's cameras over the test arena (6000 × 4000, the own car at rest at (1500, 2000)
// facing east): the overview of the intro's first frame, and the chase camera once it is over.
Camera3D view_camera(Vector3 position, Vector3 target) {
    Camera3D camera{};
    camera.position = position;
    camera.target = target;
    camera.up = {0, 1, 0};
    camera.fovy = Client::CAMERA_FOVY;
    camera.projection = CAMERA_PERSPECTIVE;
    return camera;
}
const Camera3D OVERVIEW_CAMERA = view_camera({3000, 6000, 4720}, {3000, 0, 2000});
const Camera3D CHASE_CAMERA = view_camera({1320, 120, 2000}, {1500, 95, 2000});

Vector2 on_screen(Vector3 p, const Camera3D& camera) {
    return GetWorldToScreenEx(p, camera, 1280, 720);
}

// Away from the heads-up display's places (scores at the left, the clock in the middle).
constexpr int SKY_COLUMN = 400;

bool is_fog(Color c, int tolerance = 1) { return colors_close(c, Client::FOG_COLOR, tolerance); }

// Any frame of the 3-D view: its sky at the top, or the fog when the horizon is above it.
bool shows_view_3d(Screenshot& shot) {
    const Color top = GetImageColor(as_image(shot), SKY_COLUMN, 1);
    return colors_close(top, Client::SKY_TOP, 2) || is_fog(top);
}

// The intro's first look: the horizon above the screen, so fog all round, and the whole arena's
// floor in it, seen from above its centre.
bool shows_overview(Screenshot& shot) {
    const Image image = as_image(shot);
    if (!is_fog(GetImageColor(image, SKY_COLUMN, 1)) || !is_fog(GetImageColor(image, 1000, 1)))
        return false;
    // Inside and outside each corner, by more than the camera moves in the intro's first second.
    for (const double cx : {0.0, 6000.0}) {
        for (const double cz : {0.0, 4000.0}) {
            const float in_x = float(cx == 0 ? 400 : cx - 400), in_z = float(cz == 0 ? 400 : cz - 400);
            const float out_x = float(cx == 0 ? -400 : cx + 400), out_z = float(cz == 0 ? -400 : cz + 400);
            const Vector2 in = on_screen({in_x, 0, in_z}, OVERVIEW_CAMERA);
            const Vector2 out = on_screen({out_x, 0, out_z}, OVERVIEW_CAMERA);
            if (in.x < 0 || in.x >= 1280 || in.y < 0 || in.y >= 720) return false;
            if (is_fog(GetImageColor(image, int(in.x), int(in.y)), 4)) return false;
            if (!is_fog(GetImageColor(image, int(out.x), int(out.y)))) return false;
        }
    }
    return true;
}

// The chase view behind the own car: sky and its horizon band at the row the chase camera gives,
// fog below the horizon where the floor lies beyond the fog's end, the floor near the car, and
// the risen building ahead (x 3000 to 3200, y 1800 to 2400) standing in the sky.
bool shows_chase_view(Screenshot& shot) {
    const Image image = as_image(shot);
    const int hy = int(on_screen({1320 + Client::HORIZON_REACH, 120, 2000}, CHASE_CAMERA).y);
    const int hb = hy - Client::HORIZON_BAND;
    auto at = [&](int x, int y) { return GetImageColor(image, x, y); };
    if (!colors_close(at(SKY_COLUMN, 0), Client::SKY_TOP, 2) ||
        !colors_close(at(SKY_COLUMN, hb), Client::SKY_MID, 3) ||
        !colors_close(at(SKY_COLUMN, hy - 1), Client::SKY_HORIZON, 3) ||
        !is_fog(at(SKY_COLUMN, hy + 2))) {
        return false;
    }
    const Color floor = at(480, 600);
    if (is_fog(floor, 4) || floor.r > 70) return false;
    int building = 0;
    for (const float z : {1900.0f, 1950.0f, 2000.0f, 2050.0f, 2100.0f}) {
        for (const float height : {160.0f, 200.0f, 250.0f, 300.0f, 350.0f}) {
            const Vector2 p = on_screen({3000, height, z}, CHASE_CAMERA);
            if (p.y >= hy) return false;
            // The sky is the same along a row; the building is not the sky.
            if (!colors_close(at(int(p.x), int(p.y)), at(SKY_COLUMN, int(p.y)), 10)) ++building;
        }
    }
    return building >= 20;
}

long vm_rss_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST_F(PlayProgram, LoadingScreensShowTheSplashTheirStatusAndTheHint) {
    // A server slow to answer: about 1.5 s of joins before the welcome.
    start_server({"--answer-every", "30"});
    PrivateDisplay display(dir_.path());
    write_file(nick_path(), "Tester");
    start_program(display);

    EXPECT_TRUE(wait_for_screen(display, [&](Screenshot& s) { return shows_status(s, "Loading..."); }))
        << "no \"Loading...\" screen";
    wait_for_nick_screen(display, *program_);
    press(display, "Return");
    EXPECT_TRUE(wait_for_screen(display, [&](Screenshot& s) {
        return shows_status(s, "connecting to server...");
    })) << "no \"connecting to server...\" screen";

    ASSERT_TRUE(wait_for_play()) << output();
    // The handshake sent its join until the answer, and no more after it.
    const Log joins = with_tag(log(), Proto::TAG_JOIN);
    EXPECT_EQ(joins.size(), 30u);
    EXPECT_TRUE(wait_for_screen(display, shows_view_3d).has_value()) << "no 3-D view";
}

TEST_F(PlayProgram, TheIntroFliesFromAboveTheArenaToBehindTheCarAndMSwitchesToTheMapAndBack) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    const auto playing = SteadyClock::now();

    // The first frames look down on the whole arena, with the city still under the ground.
    const auto overview = wait_for_screen(display, shows_overview, 3s);
    EXPECT_TRUE(overview.has_value()) << "no overview at the intro's start";
    if (!overview) {
        Screenshot shot = display.screenshot();
        ExportImage(as_image(shot), (dir_.path() / "intro.png").c_str());
    }
    // Five seconds later the camera is behind the car, and the buildings have risen by six.
    std::this_thread::sleep_until(playing + 6500ms);
    auto chase = wait_for_screen(display, shows_chase_view, 10s);
    ASSERT_TRUE(chase.has_value()) << "no chase view";

    press(display, "m");
    EXPECT_TRUE(wait_for_screen(display, shows_map, 5s).has_value()) << "M did not show the map";
    press(display, "m");
    EXPECT_TRUE(wait_for_screen(display, shows_chase_view, 5s).has_value())
        << "M again did not bring the 3-D view back";
}

TEST_F(PlayProgram, ATypedNicknameJoinsAndIsSavedAsTypedWithMode644) {
    start_server({});
    PrivateDisplay display(dir_.path());
    // The permission bits are the file's own, whatever the umask.
    const mode_t previous_umask = umask(077);
    start_program(display);
    umask(previous_umask);

    Screenshot empty = wait_for_nick_screen(display, *program_);
    ASSERT_FALSE(bounds_of(as_image(empty), band(580, 660), Client::NICK_TEXT_COLOR, TEXT_TOLERANCE))
        << "the nickname screen is not empty";
    type_text(display, "Rally 42");
    press(display, "Return");

    ASSERT_TRUE(wait_for_play()) << output();
    const Log joins = with_tag(log(), Proto::TAG_JOIN);
    ASSERT_FALSE(joins.empty());
    EXPECT_NE(joins.front().text().find("\"Rally 42\""), std::string::npos) << joins.front().text();
    EXPECT_EQ(read_file(nick_path()), "Rally 42");
    struct stat info {};
    ASSERT_EQ(stat(nick_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(PlayProgram, ARejectShowsTheReasonUnderTheNicknameAndEnterJoinsAfresh) {
    const std::string reason = "arena closed for tests";
    // Each series of joins gets its answer at its third join.
    start_server({"--reject", reason, "--answer-every", "3"});
    PrivateDisplay display(dir_.path());
    write_file(nick_path(), "  Tester\n");
    start_program(display);
    Screenshot first = wait_for_nick_screen(display, *program_);
    const auto typed = bounds_of(as_image(first), band(580, 660), Client::NICK_TEXT_COLOR,
                                 TEXT_TOLERANCE);
    ASSERT_TRUE(typed.has_value());

    auto error_line = [](Screenshot& s) {
        return bounds_of(as_image(s), band(600, 720), Client::NICK_ERROR_COLOR, TEXT_TOLERANCE);
    };
    auto shows_reason = [&](Screenshot& s) { return is_nick_screen(s) && error_line(s); };
    auto joins = [&] { return with_tag(log(), Proto::TAG_JOIN); };

    press(display, "Return");
    auto refused = wait_for_screen(display, shows_reason);
    ASSERT_TRUE(refused.has_value()) << "no error line; program output:\n" << output();
    const Rectangle error = *error_line(*refused);
    // Below the nickname, which stays as it was sent, centred, at the reason's width.
    EXPECT_GE(error.y, typed->y + typed->height);
    EXPECT_GE(error.y, 662);
    EXPECT_LE(error.y + error.height, 662 + 26);
    EXPECT_NEAR(error.x + error.width / 2, 640, 4);
    EXPECT_TRUE(ink_fits(error.width, text_.width(reason, 24))) << error.width;
    EXPECT_EQ(bounds_of(as_image(*refused), band(580, 660), Client::NICK_TEXT_COLOR, TEXT_TOLERANCE)
                  ->width,
              typed->width);

    // One series of joins, about 50 ms apart, then nothing until the next Enter.
    std::this_thread::sleep_for(1s);
    const Log first_series = joins();
    ASSERT_EQ(first_series.size(), 3u);
    for (std::size_t i = 1; i < first_series.size(); ++i) {
        EXPECT_GE(first_series[i].ms - first_series[i - 1].ms, 40);
        EXPECT_LE(first_series[i].ms - first_series[i - 1].ms, 500);
    }

    press(display, "Return");
    ASSERT_TRUE(wait_for_log([](const Log& l) { return with_tag(l, Proto::TAG_JOIN).size() >= 6; }))
        << "no second series of joins";
    std::this_thread::sleep_for(500ms);
    const Log both = joins();
    ASSERT_EQ(both.size(), 6u);
    EXPECT_GE(both[3].ms - both[2].ms, 900) << "the second series came without the second Enter";
    EXPECT_LE(both[5].ms - both[3].ms, 1000);
    EXPECT_TRUE(wait_for_screen(display, shows_reason)) << "the reason is not back";

    // Closing now ends the run without a leave, and nothing was saved.
    press(display, "Escape");
    const auto status = wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Escape";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    EXPECT_TRUE(with_tag(log(), Proto::TAG_LEAVE).empty());
    EXPECT_EQ(read_file(nick_path()), "  Tester\n");
}

TEST_F(PlayProgram, ClosingTheWindowDuringPlaySendsOneLeaveAndSaysBye) {
    // The window manager's close button, and Escape, raylib's exit key.
    for (const bool by_window_manager : {true, false}) {
        SCOPED_TRACE(by_window_manager ? "closed by the window manager" : "closed with Escape");
        start_server({});
        PrivateDisplay display(dir_.path());
        start_playing(display);
        if (HasFatalFailure()) return;
        std::this_thread::sleep_for(500ms);

        if (by_window_manager) {
            ASSERT_TRUE(display.request_close("Korvane")) << "no window \"Korvane\" to close";
        } else {
            press(display, "Escape");
        }
        EXPECT_TRUE(wait_for_screen(display, [&](Screenshot& s) { return shows_status(s, "bye"); },
                                    10s))
            << "no \"bye\"";
        const auto status = wait_for_exit(10s);
        ASSERT_TRUE(status.has_value()) << "still running after the close";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
        EXPECT_EQ(output(), "");

        // One leave, after the last input.
        std::this_thread::sleep_for(200ms);
        const Log all = log();
        ASSERT_EQ(with_tag(all, Proto::TAG_LEAVE).size(), 1u);
        const auto last_input = std::find_if(all.rbegin(), all.rend(), [](const LoggedDatagram& d) {
            return d.has_tag(Proto::TAG_INPUT);
        });
        const auto leave = std::find_if(all.rbegin(), all.rend(), [](const LoggedDatagram& d) {
            return d.has_tag(Proto::TAG_LEAVE);
        });
        EXPECT_LT(leave, last_input) << "inputs after the leave";
        program_.reset();
        server_.reset();
    }
}

// raylib answers whether the window should close from its latest look at the window's events,
// and every frame drawn looks again: a request made while the program draws frames without
// asking (the countdown) or draws none (the join handshake) must still be acted on after them.
TEST_F(PlayProgram, ACloseRequestDuringTheCountdownEndsTheRunAfterIt) {
    start_server({"--bots", "0", "--new-round-after", "3"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for_screen(display, [&](Screenshot& s) {
        return shows_status(s, "new round in 3...");
    })) << "no countdown";
    const auto asked = SteadyClock::now();
    ASSERT_TRUE(display.request_close("Korvane"));

    const auto status = wait_for_exit(15s);
    ASSERT_TRUE(status.has_value()) << "the close request was lost";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    // The rest of the countdown (two seconds and more), then "bye" for one.
    EXPECT_GT(SteadyClock::now() - asked, 2500ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(with_tag(log(), Proto::TAG_LEAVE).size(), 1u);
}

TEST_F(PlayProgram, ACloseRequestDuringTheJoinEndsTheRunRightAfterTheWelcome) {
    start_server({"--answer-every", "40"});
    PrivateDisplay display(dir_.path());
    write_file(nick_path(), "Tester");
    start_program(display);
    wait_for_nick_screen(display, *program_);
    press(display, "Return");
    ASSERT_TRUE(wait_for_screen(display, [&](Screenshot& s) {
        return shows_status(s, "connecting to server...");
    })) << "no \"connecting to server...\"";
    ASSERT_TRUE(display.request_close("Korvane"));

    const auto status = wait_for_exit(15s);
    ASSERT_TRUE(status.has_value()) << "the close request was lost";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    // The join went on to its welcome, and play ended before its first frame: no input.
    std::this_thread::sleep_for(200ms);
    const Log all = log();
    EXPECT_EQ(with_tag(all, Proto::TAG_JOIN).size(), 40u);
    EXPECT_EQ(with_tag(all, Proto::TAG_LEAVE).size(), 1u);
    EXPECT_EQ(input_count(all), 0u);
}

TEST_F(PlayProgram, HeldKeysReachTheServerAsTheirInputBytes) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    hold_keys(display, {"w", "d", "space"});
    std::this_thread::sleep_for(600ms);
    release_keys(display, {"w", "d", "space"});
    std::this_thread::sleep_for(300ms);
    hold_keys(display, {"s", "a"});
    std::this_thread::sleep_for(400ms);
    release_keys(display, {"s", "a"});
    std::this_thread::sleep_for(300ms);
    press(display, "q");
    std::this_thread::sleep_for(500ms);

    const std::vector<LoggedInput> inputs = inputs_of(log());
    ASSERT_GT(inputs.size(), 60u);
    std::vector<std::size_t> forward_right, back_left, drop_flag;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const LoggedInput& in = inputs[i];
        SCOPED_TRACE("input " + std::to_string(i));
        // Every input numbered after the one before.
        EXPECT_EQ(in.seq, inputs[0].seq + i);
        if (in.throttle == 100 && in.steer == 100 && in.has(Proto::InputButton::HANDBRAKE))
            forward_right.push_back(i);
        if (in.throttle == -100 && in.steer == -100 && !in.has(Proto::InputButton::HANDBRAKE))
            back_left.push_back(i);
        if (in.has(Proto::InputButton::DROP_FLAG)) drop_flag.push_back(i);
        // Only what the keys gave.
        EXPECT_TRUE(in.throttle == 0 || in.throttle == 100 || in.throttle == -100) << int(in.throttle);
        EXPECT_TRUE(in.steer == 0 || in.steer == 100 || in.steer == -100) << int(in.steer);
        EXPECT_EQ(in.buttons & ~(Proto::InputButton::HANDBRAKE | Proto::InputButton::DROP_FLAG), 0);
    }
    // 0.6 s and 0.4 s of held keys at 30 inputs a second; the Q press in exactly one input.
    EXPECT_GE(forward_right.size(), 12u);
    EXPECT_GE(back_left.size(), 8u);
    ASSERT_EQ(drop_flag.size(), 1u);
    ASSERT_FALSE(forward_right.empty());
    ASSERT_FALSE(back_left.empty());
    EXPECT_LT(forward_right.back(), back_left.front());
    EXPECT_LT(back_left.back(), drop_flag[0]);
    // The keys were let go before Q: its input carries nothing else.
    EXPECT_EQ(inputs[drop_flag[0]].throttle, 0);
    EXPECT_EQ(inputs[drop_flag[0]].steer, 0);
    EXPECT_EQ(inputs[drop_flag[0]].buttons, Proto::InputButton::DROP_FLAG);
}

// Every control of the controls panel that sends input, pressed alone in one run: the inputs the
// server receives meanwhile carry that control's field and nothing else, a one-shot press goes
// with exactly one input, and the mouse turns the aim by 0.004 rad a pixel to the right.
TEST_F(PlayProgram, EachControlOfTheControlsPanelSetsItsFieldOfTheInputs) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    using namespace Proto::InputButton;
    auto held = [&](const std::string& key) { return [&, key] { press(display, key); }; };
    auto clicked = [&](const std::string& button) {
        return [&, button] { click(display, button); };
    };
    auto moved = [&](int dx, int dy) {
        return [&, dx, dy] {
            xdotool(display, {"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
        };
    };
    struct Control {
        const char* name;
        std::function<void()> action;
        int throttle = 0;  // hundredths, as the wire carries them
        int steer = 0;
        uint8_t buttons = 0;
        bool once = false;  // a one-shot press
        int aim_turn = 0;   // 65536ths of a turn
    };
    // The aim starts at 0, the heading of the car facing east. 40 pixels right: 0.16 rad, of
    // a turn's 65536 parts 0.16 / 2π × 65536 = 1668.9; 80 pixels left from there: −0.16 rad,
    // which wraps to 2π − 0.16, 63867.1 parts, that is 3338 fewer.
    const std::vector<Control> controls = {
        {"W", held("w"), 100, 0},
        {"Up", held("Up"), 100, 0},
        {"S", held("s"), -100, 0},
        {"Down", held("Down"), -100, 0},
        {"A", held("a"), 0, -100},
        {"Left", held("Left"), 0, -100},
        {"D", held("d"), 0, 100},
        {"Right", held("Right"), 0, 100},
        {"Space", held("space"), 0, 0, HANDBRAKE},
        {"Q", held("q"), 0, 0, DROP_FLAG, true},
        {"E", held("e"), 0, 0, NITRO, true},
        {"left button", clicked("1"), 0, 0, FIRE, true},
        {"right button", clicked("3"), 0, 0, DROP_MINE, true},
        {"mouse 40 pixels right", moved(40, 0), 0, 0, 0, false, 1669},
        {"mouse 60 pixels down", moved(0, 60), 0, 0, 0, false, 0},
        {"mouse 80 pixels left", moved(-80, 0), 0, 0, 0, false, -3338},
    };

    auto neutral = [](const LoggedInput& in) {
        return in.throttle == 0 && in.steer == 0 && in.buttons == 0;
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        const std::vector<LoggedInput> before = inputs_of(log());
        ASSERT_FALSE(before.empty());
        const uint16_t aim_before = before.back().aim;
        const uint16_t aim_after = uint16_t(aim_before + control.aim_turn);
        auto pressed = [&](const LoggedInput& in) {
            return in.throttle == control.throttle && in.steer == control.steer &&
                   in.buttons == control.buttons && !neutral(in);
        };
        const bool gives_field =
            control.throttle != 0 || control.steer != 0 || control.buttons != 0;
        // Over once neutral inputs with the new aim follow what the control gave (a good number
        // of inputs on, for a control that gives nothing).
        auto over = [&](const Log& l) {
            const std::vector<LoggedInput> now = inputs_of(l);
            if (now.size() < before.size() + 10) return false;
            bool seen = !gives_field;
            for (std::size_t i = before.size(); i < now.size(); ++i) {
                if (pressed(now[i])) seen = true;
                else if (seen && neutral(now[i]) && now[i].aim == aim_after) return true;
            }
            return false;
        };
        control.action();
        const bool ended = wait_for_log(over, 10s);
        const std::vector<LoggedInput> after = inputs_of(log());
        if (!ended) {
            std::string seen;
            for (std::size_t i = before.size(); i < after.size() && i < before.size() + 40; ++i) {
                seen += " (" + std::to_string(after[i].throttle) + " " +
                        std::to_string(after[i].steer) + " " + std::to_string(after[i].buttons) +
                        " " + std::to_string(after[i].aim) + ")";
            }
            FAIL() << "no input with the control's field and then none without it; inputs "
                      "(throttle steer buttons aim) from the press on:" << seen;
        }
        std::size_t with_field = 0;
        bool turned = false;
        for (std::size_t i = before.size(); i < after.size(); ++i) {
            const LoggedInput& in = after[i];
            SCOPED_TRACE("input " + std::to_string(i));
            EXPECT_TRUE(neutral(in) || pressed(in))
                << "throttle " << int(in.throttle) << ", steer " << int(in.steer) << ", buttons "
                << int(in.buttons);
            if (pressed(in)) ++with_field;
            // The aim moves once, from where it was to where the mouse took it.
            if (in.aim != aim_before) {
                EXPECT_EQ(in.aim, aim_after);
                turned = true;
            } else {
                EXPECT_FALSE(turned) << "the aim went back";
            }
        }
        if (control.once) {
            EXPECT_EQ(with_field, 1u);
        } else if (gives_field) {
            // Held 0.4 s, at 30 inputs a second.
            EXPECT_GE(with_field, 4u);
        }
        EXPECT_EQ(after.back().aim, aim_after);
    }
}

TEST_F(PlayProgram, TheMapFollowsTheOwnCarAsItDrives) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    // The overview map, which the 3-D view (the default) gives way to.
    press(display, "m");
    std::this_thread::sleep_for(300ms);

    // The car starts at rest facing east; W drives it that way, and it rolls on once let go.
    // Looks a few hundredths of a second apart see the floor grid move less than half a cell
    // between two of them, so the camera's way adds up without doubt.
    double east = 0, south = 0;
    std::optional<GridView> previous;
    int looks = 0;
    auto look = [&] {
        Screenshot shot = display.screenshot();
        const Image image = as_image(shot);
        const std::optional<GridView> view = grid_view(image);
        ASSERT_TRUE(view.has_value()) << "no floor grid on screen";
        EXPECT_TRUE(own_car_in_the_middle(image)) << "look " << looks;
        if (previous) {
            east += phase_step(previous->phase_x, view->phase_x);
            south += phase_step(previous->phase_y, view->phase_y);
        }
        previous = view;
        ++looks;
    };
    look();
    const GridView start = *previous;
    EXPECT_NEAR(start.zoom, 1.3, 0.02) << "not the resting zoom";
    hold_keys(display, {"w"});
    const auto release_at = SteadyClock::now() + 500ms;
    const auto end = release_at + 2500ms;
    bool released = false;
    while (SteadyClock::now() < end) {
        if (!released && SteadyClock::now() >= release_at) {
            release_keys(display, {"w"});
            released = true;
        }
        look();
        if (HasFatalFailure()) return;
    }
    // Half a second of throttle and the roll after it: some 300 units east, none south.
    EXPECT_GT(east, 150) << looks << " looks";
    EXPECT_LT(east, 600);
    EXPECT_NEAR(south, 0, 10);
}

TEST_F(PlayProgram, ANewRoundCountsDownThenPlayGoesOn) {
    start_server({"--bots", "0", "--new-round-after", "6"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // The three numbers of the countdown: the same status but for its digit, a second each.
    // A screenshot takes its picture at some moment while it runs, and on a loaded machine it
    // runs long; so a number is known to have come after the start of the last screenshot that
    // did not show it, and before the end of the first one that did.
    struct Phase {
        std::vector<unsigned char> pixels;  // of the status rows
        SteadyClock::time_point came_after, came_before;
    };
    std::vector<Phase> phases;
    const auto countdown_deadline = SteadyClock::now() + 20s;
    bool map_again = false;
    SteadyClock::time_point previous_shot_start{};
    while (SteadyClock::now() < countdown_deadline && !map_again) {
        const auto shot_start = SteadyClock::now();
        Screenshot shot = display.screenshot();
        const auto shot_end = SteadyClock::now();
        if (shows_status(shot, "new round in 3...")) {
            std::vector<unsigned char> rows(shot.rgba.begin() + 525 * 1280 * 4,
                                            shot.rgba.begin() + 580 * 1280 * 4);
            if (phases.empty() || phases.back().pixels != rows)
                phases.push_back({std::move(rows), previous_shot_start, shot_end});
        } else if (!phases.empty() && shows_view_3d(shot)) {
            map_again = true;
        }
        previous_shot_start = shot_start;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(phases.size(), 3u) << "not three countdown numbers";
    EXPECT_TRUE(map_again) << "no 3-D view after the countdown";
    for (std::size_t i = 1; i < phases.size(); ++i) {
        // The span between two numbers lies between these two bounds.
        const auto longest = phases[i].came_before - phases[i - 1].came_after;
        const auto shortest = phases[i].came_after - phases[i - 1].came_before;
        EXPECT_GT(longest, 700ms) << "number " << i;
        EXPECT_LT(shortest, 1400ms) << "number " << i;
        // Only the digit changes: the pixels that differ lie in its columns.
        const double left = 640 - text_.width("new round in 3...", STATUS_SIZE) / 2;
        const double digit = left + text_.width("new round in ", STATUS_SIZE) +
                             Client::text_spacing(STATUS_SIZE);
        const double digit_end = digit + text_.width("3", STATUS_SIZE);
        for (std::size_t p = 0; p < phases[i].pixels.size(); ++p) {
            if (phases[i].pixels[p] == phases[i - 1].pixels[p]) continue;
            const int x = int(p / 4 % 1280);
            ASSERT_GE(x, digit - 3);
            ASSERT_LE(x, digit_end + 3);
        }
    }

    // Play goes on in the new round, with the held key.
    hold_keys(display, {"w"});
    std::this_thread::sleep_for(1s);
    release_keys(display, {"w"});
    std::this_thread::sleep_for(300ms);

    const std::vector<LoggedInput> inputs = inputs_of(log());
    uint32_t round_one_ack = 0;
    std::vector<LoggedInput> round_two;
    for (const LoggedInput& in : inputs) {
        if (in.round == 1) round_one_ack = std::max(round_one_ack, in.ack);
        if (in.round == 2) round_two.push_back(in);
    }
    ASSERT_FALSE(round_two.empty());
    // The countdown's neutral inputs, ten a second: its first 2.5 s hold some 25.
    const int64_t round_two_from = round_two.front().ms;
    std::size_t early = 0;
    for (const LoggedInput& in : round_two) {
        if (in.ms >= round_two_from + 2500) break;
        ++early;
        EXPECT_EQ(in.throttle, 0);
        EXPECT_EQ(in.steer, 0);
        EXPECT_EQ(in.buttons, 0);
        EXPECT_EQ(in.aim, 0);
    }
    EXPECT_GE(early, 18u);
    EXPECT_LE(early, 32u);
    // A fresh start of the acknowledgements, then the new round's snapshots, which count up from
    // its first tick, acknowledged by the inputs of the held key.
    EXPECT_TRUE(std::any_of(round_two.begin(), round_two.end(),
                            [](const LoggedInput& in) { return in.ack == 0; }));
    std::vector<LoggedInput> driving;
    for (const LoggedInput& in : round_two)
        if (in.throttle == 100) driving.push_back(in);
    ASSERT_GE(driving.size(), 20u);
    // Round two's snapshots start again below where round one's had got to; how far they count
    // up while the key is held depends on how long round one ran.
    EXPECT_LT(driving.front().ack, round_one_ack);
    for (std::size_t i = 0; i < driving.size(); ++i) {
        EXPECT_GT(driving[i].ack, 0u);
        if (i > 0) {
            EXPECT_GE(driving[i].ack, driving[i - 1].ack);
        }
    }
    EXPECT_GE(driving.back().ack - driving.front().ack, 15u);
    EXPECT_TRUE(wait_for_screen(display, shows_view_3d, 5s).has_value()) << "no 3-D view";
}

TEST_F(PlayProgram, AMinuteOfPlayLeavesTheMemoryWhereItWas) {
    // Built with AddressSanitizer, the program would keep freed memory aside (its quarantine, a
    // quarter of a gigabyte) and grow without leaking; freed memory is then reused at once.
    asan_options_ += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    start_server({"--bots", "4"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // One second each, round and round: driving, turning, drifting, letting go, the scoreboard.
    const std::vector<std::vector<std::string>> patterns{
        {"w"}, {"w", "d"}, {"w", "space"}, {}, {"s", "a"}, {}, {"w", "a"}, {"Tab"}, {},
    };
    const auto begin = SteadyClock::now();
    long at_10s = -1, at_60s = -1, highest = 0;
    std::size_t inputs_at_10s = 0;
    for (std::size_t second = 0; second < 60; ++second) {
        const std::vector<std::string>& keys = patterns[second % patterns.size()];
        if (!keys.empty()) hold_keys(display, keys);
        if (second % 7 == 3) press(display, "q");
        std::this_thread::sleep_until(begin + std::chrono::seconds(second + 1));
        if (!keys.empty()) release_keys(display, keys);
        ASSERT_TRUE(program_->running()) << output();
        const long rss = vm_rss_kib(program_->pid());
        highest = std::max(highest, rss);
        if (second + 1 == 10) {
            at_10s = rss;
            inputs_at_10s = input_count(log());
        }
        if (second + 1 == 60) at_60s = rss;
    }
    ASSERT_GT(at_10s, 0);
    ASSERT_GT(at_60s, 0);
    const std::size_t inputs = input_count(log()) - inputs_at_10s;
    RecordProperty("vm_rss_kib_at_10s", std::to_string(at_10s));
    RecordProperty("vm_rss_kib_at_60s", std::to_string(at_60s));
    std::cout << "VmRSS at 10 s: " << at_10s << " KiB, at 60 s: " << at_60s
              << " KiB, highest: " << highest << " KiB; " << inputs << " inputs in between\n";
    // Play went on all the while: 50 s at 30 inputs a second.
    EXPECT_GE(inputs, 1200u);
    // Some growth is the allocator and the driver settling; a leak of a frame's worth of
    // anything would show as megabytes here.
    EXPECT_LT(at_60s - at_10s, std::max(4096L, at_10s / 20));
}

}  // namespace
}  // namespace ClientTest
