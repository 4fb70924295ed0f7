#pragma once

// Layout arithmetic of the loading and nickname screens, in 64-bit floats and screen pixels. The
// drawing code turns the results into raylib's 32-bit floats where it draws.

#include <optional>

namespace Client {

// Where the splash image goes: scaled to SPLASH_WIDTH pixels wide with its aspect ratio kept,
// centred horizontally, raised 40 pixels above the vertical centre.
struct SplashPlacement {
    double x = 0;
    double y = 0;
    double scale = 1;
    double height = 0;  // drawn height

    double bottom() const { return y + height; }
};

// Needs a texture of positive width; a splash that failed to load never gets here.
SplashPlacement place_splash(double screen_width, double screen_height, double texture_width,
                             double texture_height);

// Left edge of a text of the given measured width centred on the screen.
inline double centered_x(double screen_width, double text_width) {
    return (screen_width - text_width) / 2;
}

// Letter spacing of every text on screen: the size over 12.
inline double text_spacing(double size) {
    return size / 12;
}

// Base line of the loading screen's texts: the splash's lower edge, else the middle of the screen.
double loading_base(double screen_height, const std::optional<SplashPlacement>& splash);

// Base line of the nickname screen's texts: the splash's lower edge, else 100 pixels above the
// middle of the screen.
double nick_base(double screen_height, const std::optional<SplashPlacement>& splash);

// Offsets below the base line and sizes of the loading screen's texts.
inline constexpr double STATUS_OFFSET = 34;
inline constexpr int STATUS_SIZE = 32;
inline constexpr double HINT_FROM_BOTTOM = 54;
inline constexpr int HINT_SIZE = 30;
inline constexpr double HINT_SPACING = 2.5;

// Offsets below the base line and sizes of the nickname screen's texts.
inline constexpr double NICK_LABEL_OFFSET = 40;
inline constexpr int NICK_LABEL_SIZE = 30;
inline constexpr double NICK_TEXT_OFFSET = 90;
inline constexpr int NICK_TEXT_SIZE = 48;
inline constexpr double NICK_TEXT_SPACING = 4;
inline constexpr double CARET_GAP = 2;
inline constexpr double NICK_ERROR_OFFSET = 162;
inline constexpr int NICK_ERROR_SIZE = 24;

// The caret blinks with the clock, not with typing: shown for 0.625 s, hidden for 0.625 s.
bool caret_visible(double seconds_since_window_opened);

}  // namespace Client
