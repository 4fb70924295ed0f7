/*
 * Checks the pure layout helpers of the client screens against worked numbers. The splash is
 * scaled to 720 pixels wide, centred, then lifted 40 pixels. Status and nickname texts hang from
 * the splash bottom or from the screen middle, and the caret alternates every 0.625 s.
 */
#include "client/screens/screen_layout.h"

#include <gtest/gtest.h>

namespace Client {
namespace {

struct SplashCase {
    double screen_w, screen_h, texture_w, texture_h;
    double x, y, scale, bottom;
};

TEST(ScreenLayout, SplashIsScaledToSevenHundredTwentyWideAndRaised) {
    // Worked case: 1024×512 on 1280×720 scales by 720/1024 = 0.703125 to 360 high, so x =
    // (1280−720)/2 = 280, y = (720−360)/2 − 40 = 140 and bottom = 500; a screen narrower than 720
    // gives a negative x.
    const SplashCase cases[] = {
        {1280, 720, 1024, 512, 280, 140, 0.703125, 500},
        {1920, 1080, 1024, 512, 600, 320, 0.703125, 680},
        {1280, 720, 720, 720, 280, -40, 1, 680},
        {1280, 720, 360, 90, 280, 230, 2, 410},
        {640, 360, 1024, 512, -40, -40, 0.703125, 320},
    };
    for (const SplashCase& c : cases) {
        const SplashPlacement p = place_splash(c.screen_w, c.screen_h, c.texture_w, c.texture_h);
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
        EXPECT_DOUBLE_EQ(p.scale, c.scale);
        EXPECT_DOUBLE_EQ(p.bottom(), c.bottom);
        EXPECT_DOUBLE_EQ(p.height / 720, c.texture_h / c.texture_w) << "aspect ratio kept";
    }
}

TEST(ScreenLayout, TextsHangBelowTheSplashOrTheMiddle) {
    const SplashPlacement splash = place_splash(1280, 720, 1024, 512);
    EXPECT_DOUBLE_EQ(loading_base(720, splash), 500);
    EXPECT_DOUBLE_EQ(loading_base(720, std::nullopt), 360);
    EXPECT_DOUBLE_EQ(nick_base(720, splash), 500);
    EXPECT_DOUBLE_EQ(nick_base(720, std::nullopt), 260);
    EXPECT_DOUBLE_EQ(centered_x(1280, 300), 490);
    EXPECT_DOUBLE_EQ(text_spacing(30), 2.5);
    EXPECT_DOUBLE_EQ(text_spacing(24), 2);
}

TEST(ScreenLayout, CaretBlinksEveryFiveEighthsOfASecond) {
    // In 0.625 s halves, 100.0 s is half 160 (even, shown) and 100.7 s falls in half 161 (hidden).
    struct { double seconds; bool visible; } cases[] = {
        {0, true},     {0.62, true},  {0.63, false}, {1.24, false}, {1.26, true},
        {1.87, true},  {1.88, false}, {100.0, true}, {100.7, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caret_visible(c.seconds), c.visible) << c.seconds << " s";
    }
}

}  // namespace
}  // namespace Client
