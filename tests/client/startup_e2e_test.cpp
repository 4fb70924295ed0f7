// The client program itself, started on a private X display: what its first screens show and how
// it ends before a join.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/constants.h"
#include "tests/client/program_run.h"
#include "tests/client/screen_fixture.h"
#include "tests/client/temp_dir.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int TEXT_TOLERANCE = 6;

class ClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!find_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        home_ = dir_.path() / "home";
        fs::create_directories(home_);
    }

    // The program's environment: nothing from ours but PATH and the sanitizer settings, so no
    // KORVANE_* or XDG_* variable leaks in. The GL driver leaves memory behind at exit that a
    // leak check would report.
    std::vector<std::string> environment(const std::optional<std::string>& display) const {
        std::vector<std::string> env{"HOME=" + home_.string(), "ASAN_OPTIONS=detect_leaks=0"};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) {
            env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
        }
        if (display) env.push_back("DISPLAY=" + *display);
        return env;
    }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const std::optional<std::string>& display) {
        std::vector<std::string> argv{KORVANE_CLIENT_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>(argv, environment(display), output_path());
    }

    fs::path output_path() const { return dir_.path() / "output.txt"; }
    std::string output() const { return read_file(output_path()); }

    // Waits until the nickname screen's label shows, then returns that screenshot.
    Screenshot wait_for_nick_screen(const PrivateDisplay& display, ChildProcess& program) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline && program.running()) {
            Screenshot shot = display.screenshot();
            // The loading screen's status has the label's colour but stands higher and is wider.
            const auto label = bounds_of(as_image(shot), band(520, 580), Client::NICK_LABEL_COLOR,
                                         TEXT_TOLERANCE);
            if (label && label->y >= 540 && label->width < 130) return shot;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "no nickname screen; program output:\n" << output();
        return display.screenshot();
    }

    // A view of the screenshot for raylib's pixel functions; it owns nothing.
    static Image as_image(Screenshot& shot) {
        return Image{shot.rgba.data(), shot.width, shot.height, 1,
                     PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    }

    // Holds the key down long enough for a frame to see it, as a person would.
    void press(const PrivateDisplay& display, const std::string& key) {
        const auto xdotool = find_program("xdotool");
        ASSERT_TRUE(xdotool.has_value()) << "xdotool is not installed";
        ChildProcess tool({xdotool->string(), "keydown", key, "sleep", "0.2", "keyup", key},
                          {"DISPLAY=" + display.name()}, dir_.path() / "xdotool.txt");
        const auto status = tool.wait_for_exit(10s);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }

    static int count_pixels(const Image& image, Rectangle area, Color colour, int tolerance) {
        int count = 0;
        for (int y = int(area.y); y < int(area.y + area.height); ++y) {
            for (int x = int(area.x); x < int(area.x + area.width); ++x) {
                if (colors_close(GetImageColor(image, x, y), colour, tolerance)) ++count;
            }
        }
        return count;
    }

    TempDir dir_;
    fs::path home_;
};

TEST_F(ClientProgram, SavedNicknameJoinsASilentServerThenSaysItCouldNotReachIt) {
    const fs::path nick = home_ / ".config" / "korvane" / "nick";
    write_file(nick, "  Tester\n");
    PrivateDisplay display(dir_.path());
    // A loopback port nobody listens on: every join goes unanswered.
    auto program = start({"127.0.0.1:9"}, display.name());

    Screenshot screen = wait_for_nick_screen(display, *program);
    const Image shot = as_image(screen);
    // Fullscreen on the 1280×720 display: the splash at (280, 140), 720 pixels wide.
    for (const SplashSpot& spot : SPLASH_SPOTS) {
        const int x = int(280 + spot.u * 0.703125), y = int(140 + spot.v * 0.703125);
        EXPECT_TRUE(color_near(GetImageColor(shot, x, y), spot.colour, 3))
            << "splash (" << spot.u << ", " << spot.v << ")";
    }
    const auto typed = bounds_of(shot, band(580, 660), Client::NICK_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(typed.has_value()) << "the saved nickname is not on screen";
    EXPECT_GE(typed->y, 590);
    EXPECT_NEAR(typed->x + typed->width / 2, 640, 4);
    EXPECT_GT(typed->width, 120);  // "Tester" at size 48, not an empty field

    press(display, "Return");
    // "connecting to server..." for the 10 s of joins, then the wider notice naming the address.
    float connecting_width = 0;
    float widest = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (program->running() && std::chrono::steady_clock::now() < deadline) {
        Screenshot frame = display.screenshot();
        if (const auto status = bounds_of(as_image(frame), band(500, 600),
                                          Client::STATUS_TEXT_COLOR, TEXT_TOLERANCE)) {
            if (connecting_width == 0) connecting_width = status->width;
            widest = std::max(widest, status->width);
        }
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_GT(connecting_width, 200) << "no status while joining";
    EXPECT_GT(widest, connecting_width * 1.5f) << "no notice that the server could not be reached";

    const auto status = program->wait_for_exit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after the notice";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    EXPECT_EQ(output(), "");
    // Nothing is saved before the server welcomes the player.
    EXPECT_EQ(read_file(nick), "  Tester\n");
}

TEST_F(ClientProgram, EscapeOnAnEmptyNicknameScreenEndsTheRun) {
    PrivateDisplay display(dir_.path());
    auto program = start({}, display.name());
    Screenshot screen = wait_for_nick_screen(display, *program);
    EXPECT_FALSE(bounds_of(as_image(screen), band(580, 660), Client::NICK_TEXT_COLOR,
                           TEXT_TOLERANCE));

    press(display, "Escape");
    const auto status = program->wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Escape";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    EXPECT_FALSE(fs::exists(home_ / ".config"));
}

TEST_F(ClientProgram, ANegativePortEndsTheProgramWithTheResolutionError) {
    PrivateDisplay display(dir_.path());
    auto program = start({"localhost:-5"}, display.name());
    const auto status = program->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << output();
    EXPECT_EQ(output().rfind("korvane: cannot resolve localhost", 0), 0u) << output();
}

TEST_F(ClientProgram, WithoutADisplayItSaysSoAndFails) {
    auto program = start({}, std::nullopt);
    const auto status = program->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << output();
    EXPECT_EQ(output(), "korvane: cannot open the window (no display or no OpenGL 3.3)\n");
}

}  // namespace
}  // namespace ClientTest
