// The heads-up display of the real client program in play against the loopback test server,
// on a private X display: the score lines and gauges, the scoreboard while Tab is held, the
// controls panel on H, and the end of a round with its banner and, later, the scoreboard.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "client/constants.h"
#include "client/render/hud/hud_style.h"
#include "client/render/map_style.h"
#include "client/teams.h"
#include "tests/client/hud_text.h"
#include "tests/client/play_fixture.h"

namespace ClientTest {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class HudInPlay : public ProgramInPlay {
protected:
    // With KORVANE_SCREENSHOT_DIR set, the screenshot is kept there as a PNG for a look by eye.
    static void keep(Screenshot& shot, const std::string& what) {
        const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(dir);
        const std::string name = std::string("HudInPlay.") + info->name() + "-" + what + ".png";
        ExportImage(as_image(shot), (std::filesystem::path(dir) / name).string().c_str());
    }

    // Opaque text of that colour within the area.
    static std::optional<Rectangle> text_in(Screenshot& shot, Rectangle area, Color colour) {
        return bounds_of(as_image(shot), area, colour, TEXT_TOLERANCE);
    }

    // The scoreboard of `players` lines over two teams: "STANDINGS" (or the result) centred at
    // its top, 28 below the panel's top edge.
    static int scoreboard_top(int players) {
        return (720 - (162 + 2 * 38 + 30 * players)) / 2;
    }

    HudTextMetrics text_;
};

TEST_F(HudInPlay, ScoreLinesAndGaugesShowInPlay) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // Two teams have bases: "0 BLUE" at y = 12 and "0 ORANGE" at y = 63, in their colours; the
    // own car at rest with full health: a full green health gauge, an empty speed gauge.
    auto hud_shown = [&](Screenshot& s) {
        const auto blue = text_in(s, {16, 12, 400, 42}, Client::team_color(0));
        const auto orange = text_in(s, {16, 63, 400, 42}, Client::team_color(1));
        return blue && orange && colors_close(GetImageColor(as_image(s), 1236, 500), GREEN, 2);
    };
    auto shot = wait_for_screen(display, hud_shown, 10s);
    ASSERT_TRUE(shot.has_value()) << "no score lines and gauges; output:\n" << output();
    keep(*shot, "play");
    const auto blue = *text_in(*shot, {16, 12, 400, 42}, Client::team_color(0));
    const auto orange = *text_in(*shot, {16, 63, 400, 42}, Client::team_color(1));
    EXPECT_TRUE(ink_fits(blue.width, text_.width("0 BLUE", 42))) << blue.width;
    EXPECT_TRUE(ink_fits(orange.width, text_.width("0 ORANGE", 42))) << orange.width;
    EXPECT_NEAR(blue.x, 16, 5);
    const Image image = as_image(*shot);
    for (int y : {400, 550, 692}) {
        EXPECT_TRUE(colors_close(GetImageColor(image, 1236, y), GREEN, 2)) << "health at " << y;
    }
    EXPECT_TRUE(colors_close(GetImageColor(image, 1216, 550), Client::EDGE_COLOR, 2));
    EXPECT_TRUE(colors_close(GetImageColor(image, 1166, 550), Client::EDGE_COLOR, 2))
        << "speed gauge outline";
    EXPECT_FALSE(colors_close(GetImageColor(image, 1186, 690), GREEN, 30)) << "speed at rest";
    // Twenty rocket pips in the 336 pixels left of the labels' column.
    const int anchor = 1280 - 24 - int(text_.width("NITRO!", 40)) - 12;
    int pips = 0;
    for (int x = anchor - 336; x < anchor; ++x) {
        const Color c = GetImageColor(image, x, 30);
        const Color previous = GetImageColor(image, x - 1, 30);
        const bool orange_now = c.r > 200 && c.g > 120 && c.g < 170 && c.b < 80;
        const bool orange_before = previous.r > 200 && previous.g > 120 && previous.g < 170 &&
                                   previous.b < 80;
        if (orange_now && !orange_before) ++pips;
    }
    EXPECT_EQ(pips, 20);
}

TEST_F(HudInPlay, HoldingTabShowsTheScoreboardWithTheRostersNicknames) {
    start_server({"--bots", "2", "--bots-still"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;
    // The roster follows the welcome after a moment.
    std::this_thread::sleep_for(1s);

    // BLUE: Tester; ORANGE: Bot 1, Bot 2. Panel 328 high from y = 196.
    const int y = scoreboard_top(3);
    ASSERT_EQ(y, 196);
    auto board_shown = [&](Screenshot& s) {
        const auto title = text_in(s, {190, float(y + 28), 900, 64}, RAYWHITE);
        return title && std::abs(title->x + title->width / 2 - 640) <= 8;
    };
    Screenshot before = display.screenshot();
    EXPECT_FALSE(board_shown(before)) << "a scoreboard before Tab";
    hold_keys(display, {"Tab"});
    auto shot = wait_for_screen(display, board_shown, 5s);
    if (shot) {
        keep(*shot, "scoreboard");
        const auto title = *text_in(*shot, {190, float(y + 28), 900, 64}, RAYWHITE);
        EXPECT_TRUE(ink_fits(title.width, text_.width("STANDINGS", 64))) << title.width;
        // Team names in their colours at x = 218; players' names in white at x = 236.
        const auto blue = text_in(*shot, {218, float(y + 134), 300, 26}, Client::team_color(0));
        ASSERT_TRUE(blue.has_value());
        EXPECT_TRUE(ink_fits(blue->width, text_.width("BLUE", 26)));
        struct Row {
            int at;
            const char* name;
        } rows[] = {{y + 166, "Tester"}, {y + 202, "ORANGE"}, {y + 234, "Bot 1"}, {y + 264, "Bot 2"}};
        for (const Row& row : rows) {
            const bool team = std::string(row.name) == "ORANGE";
            const auto name = text_in(*shot, {float(team ? 218 : 236), float(row.at), 250, 26},
                                      team ? Client::team_color(1) : RAYWHITE);
            ASSERT_TRUE(name.has_value()) << row.name;
            EXPECT_TRUE(ink_fits(name->width, text_.width(row.name, team ? 26 : 24, team ? 26.0 / 12 : 2)))
                << row.name << ": " << name->width;
        }
    }
    release_keys(display, {"Tab"});
    ASSERT_TRUE(shot.has_value()) << "no scoreboard while Tab is held";
    EXPECT_TRUE(wait_for_screen(display, [&](Screenshot& s) { return !board_shown(s); }, 3s))
        << "the scoreboard stayed after Tab was let go";
}

TEST_F(HudInPlay, HShowsTheControlsPanelUntilPressedAgain) {
    start_server({"--bots", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // 536 high, 660 wide: x = 310, y = 92; "CONTROLS" at 122, the first key at (340, 190) in
    // the own team's colour, its action at 640.
    auto panel_shown = [&](Screenshot& s) {
        return text_in(s, {310, 122, 660, 54}, RAYWHITE).has_value() &&
               text_in(s, {340, 190, 280, 26}, Client::team_color(0)).has_value();
    };
    press(display, "h");
    auto shot = wait_for_screen(display, panel_shown, 5s);
    ASSERT_TRUE(shot.has_value()) << "no controls panel after H";
    keep(*shot, "controls");
    const auto title = *text_in(*shot, {310, 122, 660, 54}, RAYWHITE);
    EXPECT_TRUE(ink_fits(title.width, text_.width("CONTROLS", 54)));
    EXPECT_NEAR(title.x + title.width / 2, 640, 6);
    const auto first_key = *text_in(*shot, {340, 190, 280, 26}, Client::team_color(0));
    EXPECT_TRUE(ink_fits(first_key.width, text_.width("W A S D  /  Arrows", 26)));
    const auto last_action = text_in(*shot, {640, 190 + 34 * 11, 320, 26}, Client::TEXT_COLOR);
    ASSERT_TRUE(last_action.has_value());
    EXPECT_TRUE(ink_fits(last_action->width, text_.width("Toggle fullscreen", 26)));

    // It stays, and H hides it again.
    std::this_thread::sleep_for(500ms);
    Screenshot later = display.screenshot();
    EXPECT_TRUE(panel_shown(later));
    press(display, "h");
    EXPECT_TRUE(wait_for_screen(display, [&](Screenshot& s) { return !panel_shown(s); }, 5s))
        << "the panel stayed after the second H";
}

TEST_F(HudInPlay, AnEndedRoundShowsTheWinnerBannerThenTheScoreboard) {
    start_server({"--bots", "1", "--bots-still", "--new-round-after", "6", "--round-over-for",
                  "10", "--winner", "0"});
    PrivateDisplay display(dir_.path());
    start_playing(display);
    if (HasFatalFailure()) return;

    // "YOU WIN!" in gold, size 180, its top at 360 − 90; the clock above (gold in the last
    // minute, red at the end) never reaches that far down.
    auto banner_shown = [&](Screenshot& s) {
        const auto banner = text_in(s, {0, 270, 1280, 180}, GOLD);
        return banner && banner->width > 600 && std::abs(banner->x + banner->width / 2 - 640) < 40;
    };
    const int y = scoreboard_top(2);
    auto board_with_result = [&](Screenshot& s) {
        const auto title = text_in(s, {190, float(y + 28), 900, 64}, GOLD);
        return title && ink_fits(title->width, text_.width("YOU WIN!", 64)) &&
               !text_in(s, {0, float(y + 100), 1280, 160}, GOLD);
    };
    auto banner = wait_for_screen(display, banner_shown, 15s);
    ASSERT_TRUE(banner.has_value()) << "no winner banner; output:\n" << output();
    const auto banner_seen = SteadyClock::now();
    keep(*banner, "banner");
    const auto text = *text_in(*banner, {0, 270, 1280, 180}, GOLD);
    // At this size the bearings of "Y" and "!" take some 20 pixels off the measured width.
    const double measured = text_.width("YOU WIN!", 180);
    EXPECT_LE(text.width, measured + 1);
    EXPECT_GE(text.width, measured - 30) << measured;
    EXPECT_FALSE(board_with_result(*banner));

    auto board = wait_for_screen(display, board_with_result, 8s);
    ASSERT_TRUE(board.has_value()) << "no scoreboard after the banner";
    keep(*board, "scoreboard");
    const auto waited = SteadyClock::now() - banner_seen;
    EXPECT_GT(waited, 2500ms);
    EXPECT_LT(waited, 4000ms);
    EXPECT_FALSE(banner_shown(*board)) << "the banner stays under the scoreboard";
}

}  // namespace
}  // namespace ClientTest
