/*
 * Draws the map's pieces with raylib's 2-D calls in world units, turning simulation rectangles,
 * points and headings into raylib shapes with map_layout's arithmetic and map_style's measures.
 * Integer calls go through truncate_coordinate, so huge or NaN arena values saturate instead of
 * overflowing an int; outlines and discs keep floats.
 */
#include "client/render/map_drawing.h"

#include <raylib.h>

#include "client/render/map_layout.h"
#include "client/render/map_style.h"
#include "client/teams.h"

namespace Client {

namespace {

// Fill of a rectangle at whole-unit coordinates, each truncated on its own.
void fill_truncated(const Sim::Rect& r, Color colour) {
    // Each value is truncated separately, so x 10.7 with w 5.6 fills from 10 with width 5, ending
    // at 15 rather than at 16.3.
    DrawRectangle(truncate_coordinate(r.x), truncate_coordinate(r.y), truncate_coordinate(r.w),
                  truncate_coordinate(r.h), colour);
}

void outline(const Sim::Rect& r, float thickness, Color colour) {
    DrawRectangleLinesEx(Rectangle{float(r.x), float(r.y), float(r.w), float(r.h)}, thickness,
                         colour);
}

Vector2 point(Sim::Vec2 p) {
    return Vector2{float(p.x), float(p.y)};
}

void draw_car(const Sim::Car& car) {
    const float rotation = heading_degrees(car.heading);
    // With the origin at half the body's size, (pos.x, pos.y) is the body's centre and the
    // rotation turns it about that centre.
    DrawRectanglePro(Rectangle{float(car.pos.x), float(car.pos.y), CAR_BODY_LENGTH, CAR_BODY_WIDTH},
                     Vector2{CAR_BODY_LENGTH / 2, CAR_BODY_WIDTH / 2}, rotation,
                     team_color(car.team));
    // The lights come after the body so they sit on top of it, turned by the same rotation.
    for (const CarMarker& marker : car_markers(car.pos, car.heading)) {
        DrawRectanglePro(Rectangle{marker.centre.x, marker.centre.y, CAR_MARKER_SIZE,
                                   CAR_MARKER_SIZE},
                         Vector2{CAR_MARKER_SIZE / 2, CAR_MARKER_SIZE / 2}, rotation,
                         marker.front ? WHITE : TAIL_LIGHT_COLOR);
    }
    // The carried flag's dot comes last, over the body and its lights.
    if (car.carrying) DrawCircleV(point(car.pos), CARRIED_FLAG_RADIUS, team_color(*car.carrying));
}

}  // namespace

void draw_floor(const Sim::Map& map, const WorldArea& visible) {
    const int w = truncate_coordinate(map.width);
    const int h = truncate_coordinate(map.height);
    DrawRectangle(0, 0, w, h, FLOOR_COLOR);
    const GridLines columns = grid_lines(w, visible.left, visible.right);
    for (int64_t i = columns.first; i <= columns.last; ++i) {
        DrawLine(GridLines::at(i), 0, GridLines::at(i), h, GRID_COLOR);
    }
    const GridLines rows = grid_lines(h, visible.top, visible.bottom);
    for (int64_t i = rows.first; i <= rows.last; ++i) {
        DrawLine(0, GridLines::at(i), w, GridLines::at(i), GRID_COLOR);
    }
    // Drawn after the grid, so grid lines on the arena's edge lie under the border.
    outline(Sim::Rect{0, 0, map.width, map.height}, BORDER_THICKNESS, EDGE_COLOR);
}

void draw_bases(const Sim::Map& map) {
    for (const auto& [team, rect] : map.bases) {
        fill_truncated(rect, with_alpha(team_color(team), BASE_FILL_ALPHA));
        outline(rect, BASE_OUTLINE_THICKNESS, team_color(team));
    }
}

void draw_walls(const Sim::Map& map) {
    for (const Sim::Rect& wall : map.walls) {
        fill_truncated(wall, WALL_COLOR);
        outline(wall, WALL_OUTLINE_THICKNESS, EDGE_COLOR);
    }
}

void draw_flags(const std::vector<Sim::Flag>& flags) {
    for (const Sim::Flag& flag : flags) {
        const Color colour = team_color(flag.team);
        DrawCircle(truncate_coordinate(flag.home.x), truncate_coordinate(flag.home.y),
                   FLAG_HOME_RADIUS, with_alpha(colour, FLAG_HOME_ALPHA));
        // A carried flag keeps its home ring but gets no disc here; draw_car puts its dot on the
        // carrier.
        if (flag.carrier) continue;
        DrawCircleV(point(flag.pos), FLAG_DISC_RADIUS, colour);
        // Away from home the white disc covers the team disc and the smaller team disc on top
        // leaves a white ring 4 units wide.
        if (!flag.at_home) DrawCircleV(point(flag.pos), FLAG_DISC_RADIUS, WHITE);
        DrawCircleV(point(flag.pos), FLAG_CENTRE_RADIUS, colour);
    }
}

void draw_cars(const Sim::OrderedTable<int32_t, Sim::Car>& cars, double time) {
    for (const auto& [id, car] : cars) {
        // A hidden car is skipped whole, the dot of the flag it carries included.
        if (car_shown_on_map(car, time)) draw_car(car);
    }
}

}  // namespace Client
