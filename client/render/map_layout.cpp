/*
 * Pure arithmetic behind the map: fits world values into raylib's ints, picks which grid lines
 * fall in view, converts headings, places car lights and decides whether a car is shown.
 */
#include "client/render/map_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "client/render/blink.h"

namespace Client {

int truncate_coordinate(double value) {
    if (std::isnan(value)) return 0;
    // Saturates before the conversion, since int() of a value outside int's range is undefined.
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

GridLines grid_lines(int extent) {
    if (extent < 0) return {};
    return {0, extent / GRID_SPACING};
}

GridLines grid_lines(int extent, double from, double to) {
    GridLines lines = grid_lines(extent);
    // Also true for reversed bounds.
    if (!(from <= to)) return lines;
    // Clamped first: an infinite or huge bound must not overflow the conversion.
    const double low = -1, high = double(lines.last + 1);
    const auto first = int64_t(std::clamp(std::ceil(from / GRID_SPACING), low, high));
    const auto last = int64_t(std::clamp(std::floor(to / GRID_SPACING), low, high));
    lines.first = std::max(lines.first, first);
    lines.last = std::min(lines.last, last);
    return lines;
}

float heading_degrees(double heading) {
    return float(heading * MAP_RAD2DEG);
}

std::array<CarMarker, 4> car_markers(Sim::Vec2 pos, double heading) {
    const double fx = std::cos(heading), fy = std::sin(heading);
    // n is the forward direction turned by +90 degrees.
    const double nx = -fy, ny = fx;
    auto at = [&](double ahead, double side, bool front) {
        return CarMarker{Vector2{float(pos.x + ahead * fx + side * nx),
                                 float(pos.y + ahead * fy + side * ny)},
                         front};
    };
    return {
        at(CAR_MARKER_AHEAD, -CAR_MARKER_SIDE, true),
        at(CAR_MARKER_AHEAD, CAR_MARKER_SIDE, true),
        at(-CAR_MARKER_AHEAD, -CAR_MARKER_SIDE, false),
        at(-CAR_MARKER_AHEAD, CAR_MARKER_SIDE, false),
    };
}

bool car_shown_on_map(const Sim::Car& car, double time) {
    // Checked first, so a car waiting to respawn stays hidden even while protected.
    if (car.respawn_in > 0) return false;
    return !(car.protect > 0 && blink_hidden(time));
}

}  // namespace Client
