#pragma once

// A raylib window for one test, and reading back what a frame drew.
//
// Rendering tests derive from ClientTest::WindowTest, draw a frame with capture_frame() and check
// pixels of the returned image. Without an X display (DISPLAY unset) the test is skipped;
// scripts/test.sh runs the tests under its own Xvfb. Set KORVANE_SCREENSHOT_DIR to keep every
// captured frame as a PNG for a look by eye.

#include <raylib.h>
#include <rlgl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace ClientTest {

inline bool colors_close(Color a, Color b, int tolerance) {
    auto close = [tolerance](unsigned char x, unsigned char y) {
        return std::abs(int(x) - int(y)) <= tolerance;
    };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

inline std::string describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// For EXPECT_TRUE(color_near(...)): the failure message shows both colours.
inline ::testing::AssertionResult color_near(Color actual, Color expected, int tolerance = 0) {
    if (colors_close(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << describe(actual) << " is not within "
                                         << tolerance << " of " << describe(expected);
}

// The font file for tests that draw text: the project's HUD font when it exists, else Debian's
// DejaVu Sans (fonts-dejavu-core). Empty when neither is there.
inline std::string test_font_path() {
    const std::filesystem::path candidates[] = {
        std::filesystem::path(KORVANE_SOURCE_DIR) / "assets" / "hud.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const auto& path : candidates) {
        if (std::filesystem::is_regular_file(path)) return path.string();
    }
    return {};
}

class WindowTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 360;
    static constexpr int OPEN_ATTEMPTS = 5;
    static constexpr std::chrono::milliseconds OPEN_RETRY_PAUSE{200};

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X display (DISPLAY is unset); scripts/test.sh provides one";
        }
        SetTraceLogLevel(LOG_NONE);
        // Every window is a new connection to the X server, and a busy Xvfb now and then resets
        // or refuses one (GLFW: "X11: Failed to open display"; seen about once in a few hundred
        // windows with the machine loaded). Such a failure says nothing of the code under test:
        // the connection is tried again. raylib leaves nothing behind when its platform fails to
        // start, so InitWindow may simply be called again.
        for (int attempt = 1;; ++attempt) {
            InitWindow(WIDTH, HEIGHT, "Korvane test");
            if (IsWindowReady() || attempt == OPEN_ATTEMPTS) break;
            std::cerr << "raylib could not open a window on DISPLAY=" << display << " (attempt "
                      << attempt << " of " << OPEN_ATTEMPTS << "); trying again\n";
            std::this_thread::sleep_for(OPEN_RETRY_PAUSE);
        }
        ASSERT_TRUE(IsWindowReady()) << "raylib could not open a window on DISPLAY=" << display
                                     << " in " << OPEN_ATTEMPTS << " attempts";
        window_open_ = true;
    }

    void TearDown() override {
        if (window_open_) CloseWindow();
        window_open_ = false;
    }

    // Runs `draw` between BeginDrawing and EndDrawing and returns the frame's pixels (RGBA, top
    // row first). The frame is read before the buffers swap, so its content is defined.
    Image capture_frame(const std::function<void()>& draw) {
        BeginDrawing();
        draw();
        rlDrawRenderBatchActive();
        Image frame = LoadImageFromScreen();
        EndDrawing();
        keep_screenshot(frame);
        return frame;
    }

    static Color pixel(const Image& image, int x, int y) {
        return GetImageColor(image, x, y);
    }

    // How many pixels inside `area` (clipped to the image) are within `tolerance` of `color`.
    static int count_pixels(const Image& image, Rectangle area, Color color, int tolerance = 0) {
        const int x0 = std::max(0, int(area.x));
        const int y0 = std::max(0, int(area.y));
        const int x1 = std::min(image.width, int(area.x + area.width));
        const int y1 = std::min(image.height, int(area.y + area.height));
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (colors_close(GetImageColor(image, x, y), color, tolerance)) ++count;
            }
        }
        return count;
    }

    static Rectangle whole(const Image& image) {
        return {0, 0, float(image.width), float(image.height)};
    }

private:
    void keep_screenshot(const Image& frame) {
        const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-" +
                           std::to_string(frames_captured_++) + ".png";
        std::filesystem::create_directories(dir);
        ExportImage(frame, (std::filesystem::path(dir) / name).string().c_str());
    }

    bool window_open_ = false;
    int frames_captured_ = 0;
};

}  // namespace ClientTest
