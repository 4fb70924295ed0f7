#pragma once

// Fixed values of the client application shared by several of its screens. Wire and session
// constants live beside the transport and the session; renderer constants beside the renderers.

#include <raylib.h>

#include <chrono>

#include "sim/constants.h"

namespace Client {

// px: window width at start, and when fullscreen is left.
inline constexpr int WINDOW_WIDTH = 1280;
// px: window height at start, and when fullscreen is left.
inline constexpr int WINDOW_HEIGHT = 720;
// frames/s: frame-rate target handed to raylib; every drawn frame waits for it in EndDrawing.
inline constexpr int TARGET_FPS = 60;
// px: size at which a font file is rasterised for the HUD font. Text drawn larger gets blocky,
// since the glyph texture is sampled nearest-neighbour.
inline constexpr int HUD_FONT_SIZE = 64;
// px: on-screen width of the splash image, whatever the size of the image file.
inline constexpr int SPLASH_WIDTH = 720;

// Background of the loading and nickname screens, and the splash tint (the image drawn
// unaltered) are raylib's own BLACK (0, 0, 0, 255) and WHITE (255, 255, 255, 255): raylib
// defines both names as macros, so no constant here can carry them.
static_assert(Color(BLACK).r == 0 && Color(BLACK).g == 0 && Color(BLACK).b == 0 &&
              Color(BLACK).a == 255);
static_assert(Color(WHITE).r == 255 && Color(WHITE).g == 255 && Color(WHITE).b == 255 &&
              Color(WHITE).a == 255);

// Status message of the loading screen.
inline constexpr Color STATUS_TEXT_COLOR{150, 200, 210, 255};
// Hint line of the loading and nickname screens.
inline constexpr Color HINT_COLOR{200, 205, 215, 160};
// The label "NICK:" of the nickname screen.
inline constexpr Color NICK_LABEL_COLOR{150, 200, 210, 255};
// The nickname being typed.
inline constexpr Color NICK_TEXT_COLOR{255, 255, 255, 255};
// The blinking caret after the nickname.
inline constexpr Color CARET_COLOR{150, 200, 210, 255};
// Error line of the nickname screen: an invalid nickname, or the server's reason for a reject.
inline constexpr Color NICK_ERROR_COLOR{235, 110, 90, 255};
// Fixed words of event-feed lines and secondary heads-up text.
inline constexpr Color TEXT_COLOR{220, 222, 228, 255};

// Shortest time the first "Loading..." screen stays up.
inline constexpr std::chrono::nanoseconds LOADING_MIN_TIME = std::chrono::milliseconds(800);
// UDP port of the server when the address names none, or no valid one.
inline constexpr int DEFAULT_PORT = 14553;
// Pause between two join datagrams.
inline constexpr std::chrono::nanoseconds JOIN_POLL_INTERVAL = std::chrono::milliseconds(50);
// Longest wait for the server's answer to a join.
inline constexpr std::chrono::nanoseconds JOIN_TIMEOUT = std::chrono::seconds(10);
// How long the notice that no server answered stays up.
inline constexpr std::chrono::nanoseconds NO_SERVER_NOTICE_TIME = std::chrono::seconds(3);
// How long the "bye" screen stays up.
inline constexpr std::chrono::nanoseconds BYE_TIME = std::chrono::seconds(1);

// characters: fewest a nickname may have.
inline constexpr int NICK_MIN_LENGTH = 2;
// characters: most a nickname may have; typing stops there.
inline constexpr int NICK_MAX_LENGTH = 16;
// The characters a nickname may hold: ASCII letters, digits and spaces, nothing else. Compiled
// once at start-up with PCRE2's UTF and UCP options.
inline constexpr const char* NICK_PATTERN = "\\A[A-Za-z0-9 ]+\\z";

// s: step of the main loop's tick accumulator. Must equal the simulation tick, or the
// prediction runs at another pace than the server.
inline constexpr double FIXED_STEP = 1.0 / 30.0;
static_assert(FIXED_STEP == Sim::TICK_DT);
// After a round is first seen over, the scoreboard shows this long later without Tab.
inline constexpr std::chrono::nanoseconds SCOREBOARD_DELAY = std::chrono::seconds(3);

// The default server's host name is the build setting DEFAULT_SERVER_HOST (a compile
// definition, see client/CMakeLists.txt); it has no constant of its own here.

}  // namespace Client
