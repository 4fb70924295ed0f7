#pragma once

// Pure arithmetic of the 2-D map's picture: no raylib calls, so it is tested without a window.

#include <raylib.h>

#include <array>
#include <cstdint>

#include "client/render/map_style.h"
#include "sim/entities.h"
#include "sim/types.h"

namespace Client {

// A world coordinate as the whole number raylib's integer drawing calls take: truncated toward
// zero, saturated at the limits of int, 0 for NaN. Arena sizes come from the server and may be
// anything.
int truncate_coordinate(double value);

// Grid lines crossing one axis of the floor: line i lies at i × GRID_SPACING, for i from `first`
// to `last` (none when last < first).
struct GridLines {
    int64_t first = 0;
    int64_t last = -1;

    int64_t count() const { return last >= first ? last - first + 1 : 0; }
    static int at(int64_t i) { return int(i * GRID_SPACING); }
};

// The floor's lines: 0, GRID_SPACING, 2 GRID_SPACING, ... up to and including `extent`; none for
// a negative extent. A width of 3200 puts a line on the right edge, 3100 does not.
GridLines grid_lines(int extent);

// Only those of the floor's lines that lie within [from, to] (world units, what the camera
// shows), so that a huge arena costs no more than the lines on screen. A range that is not a
// range (NaN) keeps every line.
GridLines grid_lines(int extent, double from, double to);

// A car heading (radians) as raylib's rotation in degrees.
float heading_degrees(double heading);

// The four light markers of a car, in drawing order: front left, front right (white), rear left,
// rear right (tail lights). "Left" is the side of negative n, n = (-sin a, cos a).
struct CarMarker {
    Vector2 centre;
    bool front;
};
std::array<CarMarker, 4> car_markers(Sim::Vec2 pos, double heading);

// Whether the map shows a car at raylib time `time`: never while it waits to respawn, and a
// protected car blinks.
bool car_shown_on_map(const Sim::Car& car, double time);

}  // namespace Client
