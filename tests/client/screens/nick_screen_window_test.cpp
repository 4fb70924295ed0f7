/*
 * Window tests of paint_nick_screen. Each captures one frame on the client-sized ScreenTest window
 * with the splash loaded, then finds texts by colour with bounds_of and count_pixels inside
 * horizontal bands and checks where they sit. The third argument is a clock value for the caret
 * blink: 0.0 shows the caret and 0.7 hides it. Positions are for the 1280×720 window, where the
 * splash's lower edge is at row 500 and the centre column is 640.
 */
#include "client/screens/nick_screen.h"

#include <gtest/gtest.h>

#include "client/constants.h"
#include "tests/client/screen_fixture.h"

namespace ClientTest {
namespace {

using Client::CARET_COLOR;
using Client::HINT_COLOR;
using Client::NICK_ERROR_COLOR;
using Client::NICK_LABEL_COLOR;
using Client::NICK_TEXT_COLOR;
using Client::NickEntry;

// Tolerance passed to bounds_of and count_pixels when matching text colours.
constexpr int TEXT_TOLERANCE = 6;
constexpr double CARET_SHOWN = 0.0;
// A clock value at which the caret is not drawn, as TheCaretBlinksWithTheClock checks.
constexpr double CARET_HIDDEN = 0.7;

class NickScreen : public ScreenTest {};

TEST_F(NickScreen, DrawsSplashLabelPrefilledNicknameCaretAndHint) {
    const NickEntry entry{"Racer 7", std::nullopt};
    Image frame = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_SHOWN); });

    for (const SplashSpot& spot : SPLASH_SPOTS) {
        const auto [x, y] = on_screen(spot);
        EXPECT_TRUE(color_near(pixel(frame, x, y), spot.colour, 3))
            << "splash (" << spot.u << ", " << spot.v << ")";
    }

    // "NICK:" 40 pixels under the splash (lower edge at 500), centred.
    const auto label = bounds_of(frame, band(500, 580), NICK_LABEL_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(label.has_value());
    // Row 540 is 40 below the splash edge at 500; the 30-row allowance bounds the label's height.
    EXPECT_GE(label->y, 540);
    EXPECT_LE(label->y + label->height, 540 + 30);
    EXPECT_NEAR(label->x + label->width / 2, 640, 3);

    // The nickname 90 pixels under it, centred, and the caret just after it.
    const auto nick = bounds_of(frame, band(580, 660), NICK_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(nick.has_value());
    // Top at or below row 590, with the bottom within 48 rows of it.
    EXPECT_GE(nick->y, 590);
    EXPECT_LE(nick->y + nick->height, 590 + 48);
    EXPECT_NEAR(nick->x + nick->width / 2, 640, 4);
    EXPECT_GT(nick->width, 150);
    const auto caret = bounds_of(frame, band(580, 660), CARET_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(caret.has_value());
    // The caret begins right of the last nickname pixel and within 20 pixels of it, so it follows
    // the text.
    EXPECT_GT(caret->x, nick->x + nick->width);
    EXPECT_LT(caret->x, nick->x + nick->width + 20);

    // No error line: the bottom band holds the hint only.
    EXPECT_EQ(count_pixels(frame, band(600, 720), NICK_ERROR_COLOR, 40), 0);
    EXPECT_GT(count_pixels(frame, band(660, 720), over_black(HINT_COLOR), TEXT_TOLERANCE), 200);
    UnloadImage(frame);
}

TEST_F(NickScreen, TheCaretBlinksWithTheClock) {
    const NickEntry entry{"Abc", std::nullopt};
    Image shown = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_SHOWN); });
    Image hidden = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_HIDDEN); });
    EXPECT_GT(count_pixels(shown, band(580, 660), CARET_COLOR, TEXT_TOLERANCE), 20);
    // Hidden means no caret pixels at all, not a dimmer caret.
    EXPECT_EQ(count_pixels(hidden, band(580, 660), CARET_COLOR, TEXT_TOLERANCE), 0);
    // Everything else is the same in both frames.
    EXPECT_EQ(count_pixels(shown, band(580, 660), NICK_TEXT_COLOR, TEXT_TOLERANCE),
              count_pixels(hidden, band(580, 660), NICK_TEXT_COLOR, TEXT_TOLERANCE));
    EXPECT_GT(count_pixels(hidden, band(500, 580), NICK_LABEL_COLOR, TEXT_TOLERANCE), 50);
    UnloadImage(shown);
    UnloadImage(hidden);
}

TEST_F(NickScreen, AnEmptyNicknameLeavesTheCaretAtTheCentre) {
    const NickEntry entry{"", std::nullopt};
    Image frame = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_SHOWN); });
    EXPECT_EQ(count_pixels(frame, band(580, 660), NICK_TEXT_COLOR, TEXT_TOLERANCE), 0);
    const auto caret = bounds_of(frame, band(580, 660), CARET_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(caret.has_value());
    // With no text, the caret starts at or just right of the centre column 640 and ends before
    // 660.
    EXPECT_GE(caret->x, 642);
    EXPECT_LT(caret->x + caret->width, 660);
    UnloadImage(frame);
}

TEST_F(NickScreen, TheErrorLineIsDrawnUnderTheNickname) {
    const NickEntry entry{"  x ", Client::invalid_nick_message()};
    Image frame = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_HIDDEN); });
    // 162 pixels under the splash, size 24, centred; on a 720-pixel screen it meets the hint.
    const auto error = bounds_of(frame, band(600, 720), NICK_ERROR_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(error.has_value());
    // 662 is 500 + 162. At size 24 the line ends by row 686, inside the band where the hint is
    // also drawn.
    EXPECT_GE(error->y, 662);
    EXPECT_LE(error->y + error->height, 662 + 24);
    EXPECT_NEAR(error->x + error->width / 2, 640, 3);
    EXPECT_GT(error->width, 300);
    // The refused nickname stays on screen as typed.
    EXPECT_GT(count_pixels(frame, band(580, 660), NICK_TEXT_COLOR, TEXT_TOLERANCE), 20);
    UnloadImage(frame);
}

TEST_F(NickScreen, WithoutASplashTheTextsMoveUpAHundredPixelsFromTheMiddle) {
    loading().release_splash();
    const NickEntry entry{"Abc", std::string("nickname already taken")};
    Image frame = capture_frame([&] { paint_nick_screen(loading(), entry, CARET_SHOWN); });
    // With no splash, nothing is drawn in the top 300 rows.
    EXPECT_EQ(count_pixels(frame, band(0, 300), BLACK), 1280 * 300);
    // The label starts from row 300, the nickname from 350 and the error from 422, each found only
    // in its own band, so their order holds.
    const auto label = bounds_of(frame, band(260, 340), NICK_LABEL_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(label.has_value());
    EXPECT_GE(label->y, 300);
    const auto nick = bounds_of(frame, band(340, 410), NICK_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(nick.has_value());
    EXPECT_GE(nick->y, 350);
    const auto error = bounds_of(frame, band(410, 460), NICK_ERROR_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(error.has_value());
    EXPECT_GE(error->y, 422);
    UnloadImage(frame);
}

}  // namespace
}  // namespace ClientTest
