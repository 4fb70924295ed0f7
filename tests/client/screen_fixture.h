#pragma once

// A window the size of the client's own, with the client's HUD font and splash loaded the way
// start-up loads them, for tests of the loading and nickname screens.

#include <raylib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "client/constants.h"
#include "client/platform/hud_font.h"
#include "client/screens/loading.h"
#include "tests/client/scoped_env.h"
#include "tests/client/window_fixture.h"

namespace ClientTest {

// Pixels of korvane.png in large flat regions (assets/README.md), for where the splash is drawn.
struct SplashSpot {
    int u, v;  // in the image
    Color colour;
};
inline constexpr SplashSpot SPLASH_SPOTS[] = {
    {20, 20, {14, 18, 42, 255}},     {1000, 120, {14, 18, 42, 255}},
    {128, 500, {102, 191, 255, 255}}, {384, 500, {235, 150, 55, 255}},
    {640, 500, {0, 228, 48, 255}},    {896, 500, {200, 122, 255, 255}},
};

// A colour drawn with alpha onto the black background.
inline Color over_black(Color c) {
    auto blend = [&](unsigned char v) { return (unsigned char)((v * c.a + 127) / 255); };
    return {blend(c.r), blend(c.g), blend(c.b), 255};
}

// The smallest rectangle holding every pixel of `area` near `colour`; none when there is none.
inline std::optional<Rectangle> bounds_of(const Image& image, Rectangle area, Color colour,
                                          int tolerance) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    const int ax0 = std::max(0, int(area.x)), ay0 = std::max(0, int(area.y));
    const int ax1 = std::min(image.width, int(area.x + area.width));
    const int ay1 = std::min(image.height, int(area.y + area.height));
    for (int y = ay0; y < ay1; ++y) {
        for (int x = ax0; x < ax1; ++x) {
            if (!colors_close(GetImageColor(image, x, y), colour, tolerance)) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    return Rectangle{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// Full-width horizontal band of rows y0 to y1 - 1.
inline Rectangle band(int y0, int y1) {
    return {0, float(y0), float(Client::WINDOW_WIDTH), float(y1 - y0)};
}

class ScreenTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The screens are laid out for the client's window, larger than the fixture's.
        SetWindowSize(Client::WINDOW_WIDTH, Client::WINDOW_HEIGHT);
        for (int frame = 0; frame < 30 && GetRenderWidth() != Client::WINDOW_WIDTH; ++frame) {
            BeginDrawing();
            EndDrawing();
        }
        ASSERT_EQ(GetRenderWidth(), Client::WINDOW_WIDTH);
        ASSERT_EQ(GetRenderHeight(), Client::WINDOW_HEIGHT);

        const std::filesystem::path source = KORVANE_SOURCE_DIR;
        env_.set("KORVANE_FONT", (source / "assets" / "hud.ttf").c_str());
        loading_.emplace(Client::load_hud_font());
        // The splash is looked up like every asset, here in the working folder's "assets".
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(source);
        loading_->splash = Client::load_splash();
        std::filesystem::current_path(previous_dir_);
        ASSERT_TRUE(loading_->splash.has_value()) << "assets/korvane.png did not load";
    }

    void TearDown() override {
        if (loading_) loading_->release_splash();
        WindowTest::TearDown();
    }

    // Where an image pixel of the splash lands on a 1280×720 screen: scale 720/1024, top-left
    // corner at (280, 140).
    static std::pair<int, int> on_screen(const SplashSpot& spot) {
        return {int(280 + spot.u * 0.703125), int(140 + spot.v * 0.703125)};
    }

    Client::Loading& loading() { return *loading_; }

private:
    ScopedEnv env_;
    std::optional<Client::Loading> loading_;
    std::filesystem::path previous_dir_;
};

}  // namespace ClientTest
