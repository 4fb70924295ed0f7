#pragma once

// The full-window status screen shown whenever the client is not playing: the splash image, one
// status message and the hint line. The nickname screen reuses its font, splash and text helpers.

#include <raylib.h>

#include <chrono>
#include <optional>
#include <string>

#include "client/screens/screen_layout.h"

namespace Client {

class Loading {
public:
    explicit Loading(Font hud_font) : font(hud_font) {}

    // Absent when the image was not found or did not decode, and again once released.
    std::optional<Texture2D> splash;
    // The last status set; "" draws the splash and the hint line only.
    std::string message;
    // The HUD font; every text on screen uses it.
    Font font;

    // One complete frame: begins, draws and ends it (raylib then waits for the frame-rate target).
    void draw() const;
    // The content of draw() into a frame the caller has begun and will end.
    void paint() const;
    // The hint line, into a begun frame.
    void draw_hint() const;
    // A text centred horizontally at height y, into a begun frame.
    void draw_centered(const std::string& text, int size, double y, Color colour) const;
    // The splash where both screens put it, into a begun frame; returns its placement, or none
    // without a splash.
    std::optional<SplashPlacement> draw_splash() const;
    // Sets the message and keeps drawing it until span has passed after the first frame.
    void show_for(const std::string& status, std::chrono::nanoseconds span);
    // Frees the splash texture; the screens then draw without it.
    void release_splash();

    // Width of a text in the HUD font at the given size and spacing.
    double measure(const std::string& text, double size, double spacing) const;
    // Draws a text in the HUD font with its top-left corner at (x, y).
    void draw_text(const std::string& text, double x, double y, double size, double spacing,
                   Color colour) const;
};

// Loads the asset "korvane.png" as a bilinear-filtered texture; none when the file is missing or
// does not decode.
std::optional<Texture2D> load_splash();

}  // namespace Client
