#include "client/platform/window.h"

#include <raylib.h>

#include <stdexcept>

#include "client/constants.h"
#include "client/platform/asset_path.h"

namespace Client {

Window::Window() {
    SetTraceLogLevel(LOG_NONE);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "Korvane");
    // raylib crashes in CloseWindow and in later calls when the window never opened, so this is
    // checked before anything else touches it.
    if (!IsWindowReady()) {
        throw std::runtime_error("cannot open the window (no display or no OpenGL 3.3)");
    }
    SetTargetFPS(TARGET_FPS);
    if (const auto icon = asset_path("icon.png")) {
        // raylib ignores an image that did not decode and keeps the platform's icon.
        Image image = LoadImage(icon->c_str());
        SetWindowIcon(image);
        UnloadImage(image);
    }
    ToggleFullscreen();
}

Window::~Window() {
    CloseWindow();
}

namespace {

bool close_seen = false;

}  // namespace

void end_frame() {
    EndDrawing();
    if (WindowShouldClose()) close_seen = true;
}

bool close_requested() {
    if (WindowShouldClose()) close_seen = true;
    return close_seen;
}

}  // namespace Client
