#pragma once

// The game window, open for the lifetime of one object, and the player's request to close it:
// its close button, or Escape (raylib's exit key).
//
// raylib answers WindowShouldClose from its latest look at the window's events only: every frame
// it ends looks again and forgets a request it saw before. Screens that end frames without asking
// after each one (the new-round countdown, the set-up's status frames) would lose a request made
// meanwhile, so every frame of the program ends with end_frame, which remembers it.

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

// EndDrawing, then remembers a close request among the events that frame took in.
void end_frame();

// True once a frame ended with end_frame, or raylib's latest look at the events, saw a close
// request. The program ends after it, so it is never taken back.
bool close_requested();

}  // namespace Client
