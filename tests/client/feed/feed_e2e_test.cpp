// The event feed of the real client program in play against the loopback test server: what the
// server reports shows as a coloured line in the heads-up log.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "client/constants.h"
#include "client/render/hud/hud_panels.h"
#include "client/teams.h"
#include "tests/client/hud_text.h"
#include "tests/client/play_fixture.h"

namespace ClientTest {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The newest log line stands 646 pixels down whatever the number of lines (the panel grows
// upward from 24 pixels above the bottom edge), from x 38 within a third of the width.
constexpr Rectangle NEWEST_LOG_LINE{30, 640, 1280 / 3.0f, 40};

class FeedInPlay : public ProgramInPlay {
protected:
    FeedInPlay() : ProgramInPlay({.lifetime = 60, .idle_exit = 20}) {}
};

TEST_F(FeedInPlay, AKillFromTheServerShowsAsALineInTheTeamsColours) {
    // The player's car (team 0) kills the one bot (team 1) every two seconds of play.
    start_server({"--bots", "1", "--kill-every", "2"});
    if (HasFatalFailure()) return;
    PrivateDisplay display(dir_.path());
    join_as_tester(display);

    const Color actor = Client::team_color(0), victim = Client::team_color(1);
    const auto line_parts = [&](Screenshot& shot) {
        const Image image = as_image(shot);
        return std::array<std::optional<Rectangle>, 3>{
            bounds_of(image, NEWEST_LOG_LINE, actor, TEXT_TOLERANCE),
            bounds_of(image, NEWEST_LOG_LINE, Client::TEXT_COLOR, TEXT_TOLERANCE),
            bounds_of(image, NEWEST_LOG_LINE, victim, TEXT_TOLERANCE)};
    };
    // In play before the first kill: nothing of those colours where the line will be.
    wait_for_play(5);
    Screenshot before = display.screenshot();
    const auto empty = line_parts(before);
    EXPECT_FALSE(empty[0] || empty[1] || empty[2]) << "the log's place is not clear in play";

    std::optional<std::array<std::optional<Rectangle>, 3>> seen;
    for (auto until = SteadyClock::now() + 15s; !seen && SteadyClock::now() < until;) {
        Screenshot shot = display.screenshot();
        const auto parts = line_parts(shot);
        if (parts[0] && parts[1] && parts[2]) seen = parts;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(seen.has_value()) << "no kill line; program output:\n" << output();
    const Rectangle nick = *(*seen)[0], words = *(*seen)[1], bot = *(*seen)[2];
    // "Tester" in the player's team colour, " killed " in the text colour, "Bot 1" in the
    // victim's: the nicknames the roster gave, left to right from the log's margin.
    HudTextMetrics text;
    EXPECT_NEAR(nick.x, 38, 4);
    EXPECT_TRUE(ink_fits(nick.width, text.width("Tester", Client::LOG_TEXT_SIZE,
                                                Client::LOG_TEXT_SPACING)))
        << nick.width;
    EXPECT_LT(nick.x + nick.width, words.x);
    EXPECT_TRUE(ink_fits(words.width, text.width("killed", Client::LOG_TEXT_SIZE,
                                                 Client::LOG_TEXT_SPACING)))
        << words.width;
    EXPECT_LT(words.x + words.width, bot.x);
    EXPECT_TRUE(ink_fits(bot.width, text.width("Bot 1", Client::LOG_TEXT_SIZE,
                                               Client::LOG_TEXT_SPACING)))
        << bot.width;
    EXPECT_TRUE(program_->running()) << output();
}

}  // namespace
}  // namespace ClientTest
