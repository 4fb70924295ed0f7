#include <raylib.h>

#include <cstdio>

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr int TARGET_FPS = 60;
constexpr Color FRAME_COLOR{12, 14, 20, 255};

}  // namespace

int main() {
    SetTraceLogLevel(LOG_NONE);
    InitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, "Korvane");
    // raylib crashes in CloseWindow and later calls when the window never opened.
    if (!IsWindowReady()) {
        std::fputs("korvane: cannot open the window (no display or no OpenGL 3.3)\n", stderr);
        return 1;
    }
    SetTargetFPS(TARGET_FPS);
    while (!WindowShouldClose()) {
        BeginDrawing();
        ClearBackground(FRAME_COLOR);
        EndDrawing();
    }
    CloseWindow();
    return 0;
}
