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
#include "tests/client/program_fixture.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(ClientProgram, SavedNicknameJoinsASilentServerThenSaysItCouldNotReachIt) {
    const fs::path nick = nick_path();
    // The spaces and newline around the name let the last check tell an untouched file from one
    // the client rewrote.
    write_file(nick, "  Tester\n");
    PrivateDisplay display(dir_.path());
    // A loopback port nobody listens on: every join goes unanswered.
    auto program = start({"127.0.0.1:9"}, display.name());

    Screenshot screen = wait_for_nick_screen(display, *program);
    const Image shot = as_image(screen);
    // Fullscreen on the 1280×720 display: the splash at (280, 140), 720 pixels wide.
    for (const SplashSpot& spot : SPLASH_SPOTS) {
        // The factor 0.703125 is 720/1024, so the spot coordinates come from a 1024-wide splash;
        // for example, u = 512 lands at 280 + 360 = 640, the centre of the 1280-wide display.
        const int x = int(280 + spot.u * 0.703125), y = int(140 + spot.v * 0.703125);
        EXPECT_TRUE(color_near(GetImageColor(shot, x, y), spot.colour, 3))
            << "splash (" << spot.u << ", " << spot.v << ")";
    }
    // Only pixels in band(580, 660) near the nickname colour count, so other text on the screen
    // cannot match.
    const auto typed = bounds_of(shot, band(580, 660), Client::NICK_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(typed.has_value()) << "the saved nickname is not on screen";
    EXPECT_GE(typed->y, 590);
    // The centre of the found text must lie within 4 pixels of x = 640, half the display width, so
    // the name is drawn centred.
    EXPECT_NEAR(typed->x + typed->width / 2, 640, 4);
    EXPECT_GT(typed->width, 120);  // "Tester" at size 48, not an empty field

    press(display, "Return");
    // "connecting to server..." for the 10 s of joins, then the wider notice naming the address.
    float connecting_width = 0;
    float widest = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // A frame is sampled every 250 ms until the program exits or 30 s pass. The first status width
    // seen is taken as the connecting text, and the widest as the later notice.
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
    // For example, if the connecting text is 250 pixels wide, the notice must be wider than 375.
    EXPECT_GT(widest, connecting_width * 1.5f) << "no notice that the server could not be reached";

    // The loop may have ended on its deadline rather than on exit, so this gives a program that
    // showed the notice 5 more seconds to end by itself.
    const auto status = program->wait_for_exit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after the notice";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    // An unreachable server ends with status 0 and prints nothing to the output.
    EXPECT_EQ(output(), "");
    // Nothing is saved before the server welcomes the player.
    EXPECT_EQ(read_file(nick), "  Tester\n");
}

TEST_F(ClientProgram, EscapeOnAnEmptyNicknameScreenEndsTheRun) {
    PrivateDisplay display(dir_.path());
    auto program = start({}, display.name());
    Screenshot screen = wait_for_nick_screen(display, *program);
    // No nickname file is written in this case, so no nickname-coloured text may appear in the
    // field's band.
    EXPECT_FALSE(bounds_of(as_image(screen), band(580, 660), Client::NICK_TEXT_COLOR,
                           TEXT_TOLERANCE));

    press(display, "Escape");
    const auto status = program->wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Escape";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output();
    // Leaving before any join must not create a .config folder in the test home.
    EXPECT_FALSE(fs::exists(home_ / ".config"));
}

TEST_F(ClientProgram, ANegativePortEndsTheProgramWithTheResolutionError) {
    PrivateDisplay display(dir_.path());
    auto program = start({"localhost:-5"}, display.name());
    const auto status = program->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << output();
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the resolution error.
    EXPECT_EQ(output().rfind("korvane: cannot resolve localhost", 0), 0u) << output();
}

TEST_F(ClientProgram, WithoutADisplayItSaysSoAndFails) {
    // Passing std::nullopt gives the program no display, so opening the window fails and the exact
    // one-line message is checked.
    auto program = start({}, std::nullopt);
    const auto status = program->wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << output();
    EXPECT_EQ(output(), "korvane: cannot open the window (no display or no OpenGL 3.3)\n");
}

}  // namespace
}  // namespace ClientTest
