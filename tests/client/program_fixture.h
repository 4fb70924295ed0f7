#pragma once

// The fixture of the end-to-end tests of the client program: the real `korvane` binary started on
// a private X display with a throw-away HOME, looked at through screenshots and driven with
// xdotool as a player would drive it.

#include <raylib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/constants.h"
#include "tests/client/program_run.h"
#include "tests/client/screen_fixture.h"
#include "tests/client/temp_dir.h"

namespace ClientTest {

// The client's audio in these tests, unless a test gives it a sound server: none. ALSA's default
// device names a card that does not exist and PulseAudio's server a socket that does not exist,
// so the audio device fails to open and the client plays silently. (ALSA's null device would
// open, but it has no clock: a stream played on it runs as fast as the processor allows.)
inline constexpr const char* NO_AUDIO_ASOUNDRC = "pcm.!default { type hw card 99 }\n";

// Seconds a key or button is held for one press (xdotool's sleep).
inline constexpr const char* PRESS_HOLD = "0.4";

// Per channel, for text drawn by the font's nearest-neighbour glyphs.
inline constexpr int TEXT_TOLERANCE = 6;

// A view of the screenshot for raylib's pixel functions; it owns nothing.
inline Image as_image(Screenshot& shot) {
    return Image{shot.rgba.data(), shot.width, shot.height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

class ClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!find_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        home_ = dir_.path() / "home";
        std::filesystem::create_directories(home_);
        write_file(home_ / ".asoundrc", NO_AUDIO_ASOUNDRC);
        sound_environment_ = {"PULSE_SERVER=unix:" + (dir_.path() / "no-sound-server").string()};
    }

    // The program's environment: nothing from ours but PATH and the sanitizer settings, so no
    // KORVANE_* or XDG_* variable leaks in.
    std::vector<std::string> environment(const std::optional<std::string>& display) const {
        std::vector<std::string> env{"HOME=" + home_.string(), "ASAN_OPTIONS=" + asan_options_};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) {
            env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
        }
        if (display) env.push_back("DISPLAY=" + *display);
        env.insert(env.end(), sound_environment_.begin(), sound_environment_.end());
        return env;
    }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const std::optional<std::string>& display) {
        std::vector<std::string> argv{KORVANE_CLIENT_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>(argv, environment(display), output_path());
    }

    std::filesystem::path output_path() const { return dir_.path() / "output.txt"; }
    std::string output() const { return read_file(output_path()); }
    std::filesystem::path nick_path() const { return home_ / ".config" / "korvane" / "nick"; }

    // Waits until the nickname screen's label shows, then returns that screenshot.
    Screenshot wait_for_nick_screen(const PrivateDisplay& display, ChildProcess& program) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && program.running()) {
            Screenshot shot = display.screenshot();
            if (is_nick_screen(shot)) return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "no nickname screen; program output:\n" << output();
        return display.screenshot();
    }

    static bool is_nick_screen(Screenshot& shot) {
        // The loading screen's status has the label's colour but stands higher and is wider.
        const auto label = bounds_of(as_image(shot), band(520, 580), Client::NICK_LABEL_COLOR,
                                     TEXT_TOLERANCE);
        return label && label->y >= 540 && label->width < 130;
    }

    // Runs xdotool on the display with the given arguments, to its end.
    void xdotool(const PrivateDisplay& display, const std::vector<std::string>& arguments) {
        const auto program = find_program("xdotool");
        ASSERT_TRUE(program.has_value()) << "xdotool is not installed";
        std::vector<std::string> argv{program->string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess tool(argv, {"DISPLAY=" + display.name()}, dir_.path() / "xdotool.txt");
        const auto status = tool.wait_for_exit(std::chrono::seconds(20));
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << "xdotool failed: " << read_file(dir_.path() / "xdotool.txt");
    }

    // Holds the key down long enough for a frame to see it, as a person would: raylib reads a
    // key's state once per frame, so a press and release within one frame would go unseen. A
    // sanitizer build drawing the 3-D view in software on a busy machine can take a few tenths
    // of a second for one frame; the program reads only presses, so a longer hold is still one.
    void press(const PrivateDisplay& display, const std::string& key) {
        xdotool(display, {"keydown", key, "sleep", PRESS_HOLD, "keyup", key});
    }

    // A mouse button ("1" left, "3" right) held as long as a key's press.
    void click(const PrivateDisplay& display, const std::string& button) {
        xdotool(display, {"mousedown", button, "sleep", PRESS_HOLD, "mouseup", button});
    }

    // Keys pressed together and held until release_keys.
    void hold_keys(const PrivateDisplay& display, const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"keydown"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        xdotool(display, arguments);
    }
    void release_keys(const PrivateDisplay& display, const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"keyup"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        xdotool(display, arguments);
    }

    // Types the text character by character (raylib queues typed characters, so no character
    // is lost however short its key press).
    void type_text(const PrivateDisplay& display, const std::string& text) {
        xdotool(display, {"type", "--delay", "40", text});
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
    std::filesystem::path home_;
    // Where the program's sound goes: the variables that name its sound server.
    std::vector<std::string> sound_environment_;
    // For a program built with AddressSanitizer. The GL driver leaves memory behind at exit that
    // a leak check would report.
    std::string asan_options_ = "detect_leaks=0";
};

}  // namespace ClientTest
