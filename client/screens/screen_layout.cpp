/*
 * Computes where the splash goes, the base lines of the loading and nickname screens' texts, and
 * whether the caret shows, from screen and texture sizes alone.
 */
#include "client/screens/screen_layout.h"

#include <cmath>

#include "client/constants.h"

namespace Client {

SplashPlacement place_splash(double screen_width, double screen_height, double texture_width,
                             double texture_height) {
    SplashPlacement placement;
    // Height uses the same scale as width, so the aspect ratio holds: a 200 × 100 texture at scale
    // 3 is drawn 300 pixels high.
    placement.scale = SPLASH_WIDTH / texture_width;
    placement.height = texture_height * placement.scale;
    placement.x = (screen_width - SPLASH_WIDTH) / 2;
    placement.y = (screen_height - placement.height) / 2 - 40;
    return placement;
}

double loading_base(double screen_height, const std::optional<SplashPlacement>& splash) {
    return splash ? splash->bottom() : screen_height / 2;
}

double nick_base(double screen_height, const std::optional<SplashPlacement>& splash) {
    return splash ? splash->bottom() : screen_height / 2 - 100;
}

bool caret_visible(double seconds_since_window_opened) {
    // Counts 0.625 s periods and shows the caret in even ones: at 0.7 s the phase is 1, so the
    // caret is hidden.
    const double phase = std::floor(seconds_since_window_opened * 1.6);
    return std::fmod(phase, 2.0) == 0.0;
}

}  // namespace Client
