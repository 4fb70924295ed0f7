/*
 * Keeps a sticky close flag: end_frame records a request after each frame, and close_requested
 * checks raylib again.
 */
#include "client/close_request.h"

#include <raylib.h>

namespace Client {

namespace {

bool requested = false;

}  // namespace

void end_frame() {
    EndDrawing();
    if (WindowShouldClose()) requested = true;
}

bool close_requested() {
    if (WindowShouldClose()) requested = true;
    return requested;
}

}  // namespace Client
