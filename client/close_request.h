#pragma once

// Whether the player asked the window to close: its close button, or Escape (raylib's exit key).
//
// raylib answers WindowShouldClose from its latest look at the window's events only: every frame
// it ends looks again and forgets a request it saw before. Screens that end frames without asking
// after each one (the new-round countdown, the set-up's status frames) would lose a request made
// meanwhile, so every frame of the program ends with end_frame, which remembers it.

namespace Client {

// EndDrawing, then remembers a close request among the events that frame took in.
void end_frame();

// True once a frame ended with end_frame, or raylib's latest look at the events, saw a close
// request. The program ends after it, so it is never taken back.
bool close_requested();

}  // namespace Client
