#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "client/render/effects_random.h"
#include "client/render/map_style.h"
#include "client/render/renderer.h"
#include "client/teams.h"
#include "tests/client/window_fixture.h"

namespace ClientTest {
namespace {

using Client::EDGE_COLOR;
using Client::FLOOR_COLOR;
using Client::GRID_COLOR;
using Client::MAP_BACKGROUND;
using Client::TAIL_LIGHT_COLOR;
using Client::WALL_COLOR;
using Client::team_color;

constexpr int32_t OWN_ID = 1;

// `top` drawn with its alpha over the opaque `below`.
Color blend(Color below, Color top) {
    auto mix = [&](unsigned char b, unsigned char t) {
        return (unsigned char)((b * (255 - top.a) + t * top.a + 127) / 255);
    };
    return {mix(below.r, top.r), mix(below.g, top.g), mix(below.b, top.b), 255};
}

Color faint(int32_t team, unsigned char alpha, Color below) {
    return blend(below, Client::with_alpha(team_color(team), alpha));
}

Sim::Car car(int32_t id, int32_t team, Sim::Vec2 pos, double heading = 0) {
    Sim::Car c(id, team);
    c.pos = pos;
    c.heading = heading;
    return c;
}

Sim::Flag flag(int32_t team, Sim::Vec2 home, Sim::Vec2 pos, std::optional<int32_t> carrier) {
    Sim::Flag f;
    f.team = team;
    f.home = home;
    f.pos = pos;
    f.carrier = carrier;
    f.at_home = pos == home;
    return f;
}

// A 1000 × 600 arena: two bases, a wall, a flag at home, a carried flag and one lying in the
// field; the own blue car carries the orange flag, an orange car faces +y, a green one is
// protected, a purple one waits to respawn and one of team 5 shows the colour of unknown teams.
Sim::GameState small_arena() {
    auto map = std::make_shared<Sim::Map>();
    map->width = 1000;
    map->height = 600;
    map->bases.set(0, {40, 40, 160, 160});
    map->bases.set(1, {800, 400, 160, 160});
    map->walls.push_back({450, 100, 100, 80});

    Sim::GameState view;
    view.map = map;
    view.flags.push_back(flag(0, {120, 120}, {120, 120}, std::nullopt));
    view.flags.push_back(flag(1, {880, 480}, {400, 300}, OWN_ID));
    view.flags.push_back(flag(2, {300, 150}, {600, 500}, std::nullopt));

    Sim::Car own = car(OWN_ID, 0, {400, 300});
    own.carrying = 1;
    view.cars.set(own.id, own);
    view.cars.set(2, car(2, 1, {700, 150}, std::numbers::pi / 2));
    Sim::Car protected_car = car(3, 2, {250, 500});
    protected_car.protect = 1.5;
    view.cars.set(3, protected_car);
    Sim::Car waiting = car(4, 3, {250, 350});
    waiting.respawn_in = 2;
    waiting.protect = 1;
    view.cars.set(4, waiting);
    view.cars.set(5, car(5, 5, {150, 300}));
    return view;
}

class MapWindowTest : public WindowTest {
protected:
    // The camera follows the own car at (400, 300) with zoom 0.5 and no shake: world (x, y) lands
    // on screen pixel ((x - 400) / 2 + 320, (y - 300) / 2 + 180).
    Image paint_at(double time) {
        renderer_.camera.zoom = 0.5f;
        Client::Pcg32 random(1);
        renderer_.step_camera(view_, OWN_ID, 0, WIDTH, HEIGHT, random);
        // The map alone: the heads-up display would cover some of the places looked at.
        return capture_frame([&] { renderer_.paint_map(view_, time); });
    }

    void SetUp() override {
        WindowTest::SetUp();
        // raylib's default font exists only while a window is open.
        renderer_.font = GetFontDefault();
    }

    Client::Renderer renderer_{GetFontDefault()};
    Sim::GameState view_ = small_arena();
};

struct Spot {
    int x, y;
    Color expected;
    const char* what;
};

void expect_spots(const Image& frame, std::initializer_list<Spot> spots) {
    for (const Spot& spot : spots) {
        EXPECT_TRUE(color_near(GetImageColor(frame, spot.x, spot.y), spot.expected, 2))
            << spot.what << " at (" << spot.x << ", " << spot.y << ")";
    }
}

TEST_F(MapWindowTest, ArenaIsDrawnWhereTheCameraPutsIt) {
    Image frame = paint_at(0.05);
    ASSERT_EQ(renderer_.camera.offset.x, WIDTH / 2);
    ASSERT_EQ(renderer_.camera.target.x, 400);

    const Color base0 = faint(0, 50, FLOOR_COLOR);
    const Color base1 = faint(1, 50, FLOOR_COLOR);
    expect_spots(frame, {
        {60, 180, MAP_BACKGROUND, "outside the arena, left"},
        {630, 350, MAP_BACKGROUND, "outside the arena, lower right"},
        {295, 155, FLOOR_COLOR, "floor"},
        {121, 180, EDGE_COLOR, "left border"},
        {618, 180, EDGE_COLOR, "right border"},
        {295, 32, EDGE_COLOR, "top border"},
        {160, 105, base0, "blue base fill"},
        {140, 105, team_color(0), "blue base outline"},
        {530, 240, base1, "orange base fill"},
        {360, 115, WALL_COLOR, "wall"},
        {345, 115, EDGE_COLOR, "wall outline"},
        {180, 90, team_color(0), "blue flag at home: a solid disc"},
        {188, 90, faint(0, 40, base0), "blue flag's home ring"},
        {560, 270, faint(1, 40, base1), "carried orange flag: only its home ring"},
        {276, 105, faint(2, 40, FLOOR_COLOR), "green flag's home ring"},
        {420, 280, team_color(2), "green flag away from home: its centre"},
        {424, 280, WHITE, "green flag away from home: the white ring"},
        {320, 180, team_color(1), "own car's carried orange flag"},
        {314, 184, team_color(0), "own blue car's body"},
        {470, 105, team_color(1), "orange car's body"},
        {470, 95, team_color(1), "orange car's body, turned along +y"},
        {478, 105, FLOOR_COLOR, "beside the turned orange car"},
        {473, 113, WHITE, "orange car's front light, toward +y"},
        {466, 96, TAIL_LIGHT_COLOR, "orange car's tail light"},
        {245, 280, team_color(2), "protected green car in a shown tenth"},
        {245, 205, FLOOR_COLOR, "car waiting to respawn"},
        {195, 180, Color{245, 245, 245, 255}, "car of team 5"},
    });

    // Grid lines every 200 units: world x 200..800 cross screen row 200 at x 220..520, world
    // y 200 and 400 cross column 295 at y 130 and 230; one pixel wide, floor between them.
    for (int column : {220, 320, 420, 520}) {
        const int hits = count_pixels(frame, {float(column - 1), 200, 3, 1}, GRID_COLOR, 1);
        EXPECT_EQ(hits, 1) << "vertical grid line near x = " << column;
        EXPECT_TRUE(color_near(pixel(frame, column + 5, 200), FLOOR_COLOR, 1)) << column;
    }
    for (int row : {130, 230}) {
        const int hits = count_pixels(frame, {295, float(row - 1), 1, 3}, GRID_COLOR, 1);
        EXPECT_EQ(hits, 1) << "horizontal grid line near y = " << row;
    }
    // Horizontal lines span the arena's width (1000), not its height (600): world y 200 is still
    // drawn at world x 900, screen column 570.
    EXPECT_EQ(count_pixels(frame, {570, 129, 1, 3}, GRID_COLOR, 1), 1) << "grid line beyond x = 600";
    UnloadImage(frame);
}

TEST_F(MapWindowTest, ProtectedCarBlinksAndAWaitingCarStaysHidden) {
    Image hidden = paint_at(0.15);
    EXPECT_TRUE(color_near(pixel(hidden, 245, 280), FLOOR_COLOR, 1)) << "protected, odd tenth";
    EXPECT_TRUE(color_near(pixel(hidden, 245, 205), FLOOR_COLOR, 1));
    EXPECT_TRUE(color_near(pixel(hidden, 470, 105), team_color(1), 1)) << "others still drawn";
    Image shown = paint_at(0.25);
    EXPECT_TRUE(color_near(pixel(shown, 245, 280), team_color(2), 1)) << "protected, even tenth";
    UnloadImage(hidden);
    UnloadImage(shown);
}

TEST_F(MapWindowTest, AWholeFrameMovesTheCameraAndDrawsTwoSharedRandomValues) {
    Client::Pcg32& shared = Client::effects_random();
    const Client::Pcg32 saved = shared;
    shared = Client::Pcg32(42);
    renderer_.draw(view_, OWN_ID, Sim::Config{}, std::nullopt, false);
    Client::Pcg32 expected(42);
    expected.uniform();
    expected.uniform();
    EXPECT_EQ(shared.state(), expected.state());
    shared = saved;
    EXPECT_EQ(renderer_.camera.target.x, 400);
    EXPECT_EQ(renderer_.camera.target.y, 300);
    EXPECT_EQ(renderer_.camera.offset.x, GetScreenWidth() * 0.5f);
    EXPECT_EQ(renderer_.my_team, 0);
}

}  // namespace
}  // namespace ClientTest
