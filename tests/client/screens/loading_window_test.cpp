#include "client/screens/loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/constants.h"
#include "client/platform/hud_font.h"
#include "tests/client/screen_fixture.h"
#include "tests/client/temp_dir.h"

namespace ClientTest {
namespace {

namespace fs = std::filesystem;
using Client::HINT_COLOR;
using Client::STATUS_TEXT_COLOR;

constexpr int TEXT_TOLERANCE = 6;

class LoadingScreen : public ScreenTest {};

TEST_F(LoadingScreen, DrawsTheSplashTheStatusBelowItAndTheHint) {
    loading().message = "Loading...";
    Image frame = capture_frame([&] { loading().paint(); });

    for (const SplashSpot& spot : SPLASH_SPOTS) {
        const auto [x, y] = on_screen(spot);
        EXPECT_TRUE(color_near(pixel(frame, x, y), spot.colour, 3))
            << "splash (" << spot.u << ", " << spot.v << ") at (" << x << ", " << y << ")";
    }
    // Black around the splash, which spans x 280 to 999 and y 140 to 499.
    for (auto [x, y] : {std::pair{279, 300}, {1000, 300}, {640, 139}, {100, 100}, {640, 520}}) {
        EXPECT_TRUE(color_near(pixel(frame, x, y), BLACK)) << "at (" << x << ", " << y << ")";
    }

    // The status stands 34 pixels under the splash's lower edge, centred.
    const auto status = bounds_of(frame, band(500, 600), STATUS_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(status.has_value());
    EXPECT_GE(status->y, 534);
    EXPECT_LE(status->y + status->height, 534 + 32);
    EXPECT_NEAR(status->x + status->width / 2, 640, 3);
    EXPECT_GT(status->width, 100);

    // The hint line, drawn with alpha over black, 54 pixels above the bottom edge.
    const auto hint = bounds_of(frame, band(600, 720), over_black(HINT_COLOR), TEXT_TOLERANCE);
    ASSERT_TRUE(hint.has_value());
    EXPECT_GE(hint->y, 720 - 54);
    EXPECT_LE(hint->y + hint->height, 720 - 54 + 30);
    EXPECT_NEAR(hint->x + hint->width / 2, 640, 3);
    EXPECT_GT(hint->width, 400);
    UnloadImage(frame);
}

TEST_F(LoadingScreen, AnEmptyMessageLeavesOnlyTheSplashAndTheHint) {
    loading().message = "";
    Image frame = capture_frame([&] { loading().paint(); });
    EXPECT_EQ(count_pixels(frame, band(500, 640), BLACK), 1280 * 140);
    const auto [x, y] = on_screen(SPLASH_SPOTS[2]);
    EXPECT_TRUE(color_near(pixel(frame, x, y), SPLASH_SPOTS[2].colour, 3));
    EXPECT_GT(count_pixels(frame, band(640, 720), over_black(HINT_COLOR), TEXT_TOLERANCE), 200);
    UnloadImage(frame);
}

TEST_F(LoadingScreen, WithoutASplashTheStatusStandsBelowTheMiddle) {
    loading().release_splash();
    loading().message = "connecting to server...";
    Image frame = capture_frame([&] { loading().paint(); });
    EXPECT_EQ(count_pixels(frame, band(0, 394), BLACK), 1280 * 394);
    const auto status = bounds_of(frame, band(360, 660), STATUS_TEXT_COLOR, TEXT_TOLERANCE);
    ASSERT_TRUE(status.has_value());
    EXPECT_GE(status->y, 360 + 34);
    EXPECT_LE(status->y + status->height, 360 + 34 + 32);
    EXPECT_NEAR(status->x + status->width / 2, 640, 3);
    UnloadImage(frame);
}

TEST_F(LoadingScreen, ASplashFileThatDoesNotDecodeCountsAsAbsent) {
    TempDir dir;
    write_file(dir.path() / "assets" / "korvane.png", "not a picture");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    const auto broken = Client::load_splash();
    fs::remove(dir.path() / "assets" / "korvane.png");
    const auto missing = Client::load_splash();
    fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "assets" / "korvane.png",
                  dir.path() / "assets" / "korvane.png");
    auto good = Client::load_splash();
    fs::current_path(previous);

    EXPECT_FALSE(broken.has_value());
    EXPECT_FALSE(missing.has_value());
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->width, 1024);
    EXPECT_EQ(good->height, 512);
    UnloadTexture(*good);
}

TEST_F(LoadingScreen, TimedStatusKeepsDrawingForItsSpan) {
    const auto start = std::chrono::steady_clock::now();
    loading().show_for("bye", std::chrono::milliseconds(1000));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(loading().message, "bye");
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    // Frames were presented all through the wait: the last one came soon after the one before
    // it, and nothing waited after it (a frame drawn now follows it at once). A status that
    // drew once and slept fails one of the two by most of the second; the margin is for a
    // machine so busy that a frame of this screen takes several times its 1/60 s.
    constexpr float LONG_GAP = 0.4f;
    EXPECT_LT(GetFrameTime(), LONG_GAP) << "a long gap before the last frame of the wait";
    BeginDrawing();
    loading().paint();
    EndDrawing();
    EXPECT_LT(GetFrameTime(), LONG_GAP) << "a long gap after the last frame of the wait";
}

class HudFontWindow : public WindowTest {};

TEST_F(HudFontWindow, AFileThatIsNotAFontGivesTheDefaultFont) {
    TempDir dir;
    ScopedEnv env;
    const fs::path hud = fs::path(KORVANE_SOURCE_DIR) / "assets" / "hud.ttf";
    const std::string font_bytes = read_file(hud);
    write_file(dir.path() / "text.ttf", "not a font");
    write_file(dir.path() / "cut.ttf", font_bytes.substr(0, font_bytes.size() / 3));
    write_file(dir.path() / "font.txt", font_bytes);  // a font, but not named like one
    fs::create_directories(dir.path() / "folder.ttf");
    for (const char* name : {"text.ttf", "cut.ttf", "font.txt", "folder.ttf"}) {
        env.set("KORVANE_FONT", (dir.path() / name).c_str());
        const Font font = Client::load_hud_font();
        EXPECT_EQ(font.texture.id, GetFontDefault().texture.id) << name;
        EXPECT_EQ(font.baseSize, GetFontDefault().baseSize) << name;
    }

    env.set("KORVANE_FONT", hud.c_str());
    Font loaded = Client::load_hud_font();
    EXPECT_TRUE(IsFontValid(loaded));
    EXPECT_NE(loaded.texture.id, GetFontDefault().texture.id);
    EXPECT_EQ(loaded.baseSize, Client::HUD_FONT_SIZE);
    EXPECT_EQ(loaded.glyphCount, 95);
    UnloadFont(loaded);
}

}  // namespace
}  // namespace ClientTest
