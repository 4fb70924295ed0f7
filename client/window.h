#pragma once

// The game window, open for the lifetime of one object.

namespace Client {

class Window {
public:
    // Turns raylib's logging off, opens the WINDOW_WIDTH × WINDOW_HEIGHT window titled "Korvane"
    // paced at TARGET_FPS, sets the icon when the asset exists and switches to fullscreen.
    // Throws std::runtime_error when the window or its graphics context cannot be made.
    Window();
    // Closes the window and releases everything that lived in its graphics context.
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

}  // namespace Client
