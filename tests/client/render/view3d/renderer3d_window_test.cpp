// The 3-D view on a real OpenGL 3.3 context (Mesa's software rasteriser under Xvfb): its shader
// builds, its generated textures hold the colours they were made with, and a frame puts sky,
// fog and ground where its camera says.

#include <raylib.h>
#include <raymath.h>
#include <rlgl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/render/renderer.h"
#include "client/render/view3d/arena_layout.h"
#include "client/render/view3d/camera_motion.h"
#include "client/render/view3d/lighting_shader.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"
#include "client/teams.h"
#include "tests/client/render/view3d/sunlit_colour.h"
#include "tests/client/render/view3d/view3d_window_fixture.h"
#include "tests/client/window_fixture.h"

// raylib's GL loader keeps its function pointers as globals; the few the tests read back
// statuses and uniforms with. (OpenGL's own types: unsigned int, int, char, float.)
extern "C" {
extern unsigned int (*glad_glCreateShader)(unsigned int);
extern void (*glad_glShaderSource)(unsigned int, int, const char* const*, const int*);
extern void (*glad_glCompileShader)(unsigned int);
extern void (*glad_glGetShaderiv)(unsigned int, unsigned int, int*);
extern void (*glad_glGetShaderInfoLog)(unsigned int, int, int*, char*);
extern unsigned int (*glad_glCreateProgram)();
extern void (*glad_glAttachShader)(unsigned int, unsigned int);
extern void (*glad_glLinkProgram)(unsigned int);
extern void (*glad_glGetProgramiv)(unsigned int, unsigned int, int*);
extern void (*glad_glGetProgramInfoLog)(unsigned int, int, int*, char*);
extern void (*glad_glDeleteShader)(unsigned int);
extern void (*glad_glDeleteProgram)(unsigned int);
extern int (*glad_glGetUniformLocation)(unsigned int, const char*);
extern int (*glad_glGetAttribLocation)(unsigned int, const char*);
extern void (*glad_glGetUniformfv)(unsigned int, int, float*);
}

namespace {

using ClientTest::color_near;

constexpr unsigned int GL_VERTEX = 0x8B31;
constexpr unsigned int GL_FRAGMENT = 0x8B30;
constexpr unsigned int GL_COMPILE_STATUS_ = 0x8B81;
constexpr unsigned int GL_LINK_STATUS_ = 0x8B82;
constexpr unsigned int GL_INFO_LOG_LENGTH_ = 0x8B84;

// Compiles and links the two texts the way raylib does, and reads the driver's verdict back.
// Empty when both stages compiled and the program linked; else the driver's log.
class BuiltProgram {
public:
    BuiltProgram(const char* vertex, const char* fragment) {
        const unsigned int vs = compile(GL_VERTEX, vertex);
        const unsigned int fs = compile(GL_FRAGMENT, fragment);
        if (!error.empty()) return;
        id = glad_glCreateProgram();
        glad_glAttachShader(id, vs);
        glad_glAttachShader(id, fs);
        glad_glLinkProgram(id);
        int linked = 0;
        glad_glGetProgramiv(id, GL_LINK_STATUS_, &linked);
        if (!linked) {
            int length = 0;
            glad_glGetProgramiv(id, GL_INFO_LOG_LENGTH_, &length);
            std::string log(std::max(length, 1), '\0');
            glad_glGetProgramInfoLog(id, int(log.size()), nullptr, log.data());
            error = "link: " + log;
        }
        glad_glDeleteShader(vs);
        glad_glDeleteShader(fs);
    }
    ~BuiltProgram() {
        if (id != 0) glad_glDeleteProgram(id);
    }
    unsigned int id = 0;
    std::string error;

private:
    unsigned int compile(unsigned int stage, const char* text) {
        const unsigned int shader = glad_glCreateShader(stage);
        glad_glShaderSource(shader, 1, &text, nullptr);
        glad_glCompileShader(shader);
        int compiled = 0;
        glad_glGetShaderiv(shader, GL_COMPILE_STATUS_, &compiled);
        if (!compiled) {
            int length = 0;
            glad_glGetShaderiv(shader, GL_INFO_LOG_LENGTH_, &length);
            std::string log(std::max(length, 1), '\0');
            glad_glGetShaderInfoLog(shader, int(log.size()), nullptr, log.data());
            error += (stage == GL_VERTEX ? "vertex: " : "fragment: ") + log;
        }
        return shader;
    }
};

class Renderer3DWindow : public ClientTest::View3DWindowTest {
protected:
    // Pixels of a generated texture, read back from the graphics card.
    static Color texel(Texture2D texture, int x, int y) {
        Image image = LoadImageFromTexture(texture);
        const Color c = GetImageColor(image, x, y);
        UnloadImage(image);
        return c;
    }
};

TEST_F(Renderer3DWindow, TheLightingShaderCompilesAndLinksWithItsNamedInputsAndUniforms) {
    const BuiltProgram program(Client::LIGHTING_VERTEX_SHADER, Client::LIGHTING_FRAGMENT_SHADER);
    ASSERT_EQ(program.error, "");
    for (const char* input : {"vertexPosition", "vertexTexCoord", "vertexNormal", "vertexColor"}) {
        EXPECT_GE(glad_glGetAttribLocation(program.id, input), 0) << input;
    }
    for (const char* uniform : {"mvp", "matModel", "matNormal", "uvScale", "texture0",
                                "colDiffuse", "sunPos", "sunColor", "ambient", "worldUV",
                                "uvOrigin", "uvDensity", "gem", "camPos", "fogColor", "fogStart",
                                "fogEnd"}) {
        EXPECT_GE(glad_glGetUniformLocation(program.id, uniform), 0) << uniform;
    }
    // The check itself sees a broken text: an undeclared name in the fragment stage.
    std::string broken = Client::LIGHTING_FRAGMENT_SHADER;
    broken.replace(broken.find("WALL_GREY, 1.0"), 9, "WALL_GRAY");
    EXPECT_NE(BuiltProgram(Client::LIGHTING_VERTEX_SHADER, broken.c_str()).error, "");
}

TEST_F(Renderer3DWindow, SetUpLeavesTheShaderInPlaceWithItsStartUniforms) {
    const unsigned int id = view3d->shader.id;
    ASSERT_NE(id, rlGetShaderIdDefault()) << "raylib fell back to its default shader";
    float v[3] = {-1, -1, -1};
    glad_glGetUniformfv(id, view3d->loc_uv_scale, v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 1);
    glad_glGetUniformfv(id, view3d->loc_world_uv, v);
    EXPECT_EQ(v[0], 0);
    v[0] = -1;
    glad_glGetUniformfv(id, view3d->loc_gem, v);
    EXPECT_EQ(v[0], 0);
    glad_glGetUniformfv(id, glad_glGetUniformLocation(id, "sunColor"), v);
    EXPECT_FLOAT_EQ(v[1], 0.8f);
    glad_glGetUniformfv(id, glad_glGetUniformLocation(id, "fogColor"), v);
    EXPECT_FLOAT_EQ(v[2], float(17 / 255.0));
    EXPECT_EQ(view3d->fog_start, 0);
    EXPECT_EQ(view3d->fog_end, 1);
    EXPECT_EQ(view3d->camera.position.x, -180);
    EXPECT_EQ(view3d->camera.fovy, 60);
    EXPECT_EQ(view3d->renderer, hud.get());
    for (const Model* m : {&view3d->box_model, &view3d->ground_model, &view3d->window_model,
                           &view3d->brick_model, &view3d->roof_model, &view3d->cylinder_model,
                           &view3d->paint_model, &view3d->wheel_model, &view3d->gem_model}) {
        EXPECT_EQ(m->materials[0].shader.id, id);
    }
    EXPECT_EQ(view3d->gem_model.meshes[0].vertexCount, 90);
    EXPECT_EQ(view3d->gem_arrays.size(), 3u);
    EXPECT_EQ(view3d->brick_model.materials[0].maps[MATERIAL_MAP_ALBEDO].texture.id,
              view3d->brick_texture.id);
}

TEST_F(Renderer3DWindow, GeneratedTexturesHoldTheirColours) {
    // Windows: the first three of the top row in the middle of each, and the wall between.
    EXPECT_EQ(view3d->window_texture.width, 256);
    EXPECT_TRUE(color_near(texel(view3d->window_texture, 16, 16), {232, 232, 255, 255}));
    EXPECT_TRUE(color_near(texel(view3d->window_texture, 48, 16), {200, 200, 255, 255}));
    EXPECT_TRUE(color_near(texel(view3d->window_texture, 80, 25), {255, 237, 147, 255}));
    EXPECT_TRUE(color_near(texel(view3d->window_texture, 3, 3), Client::WINDOW_WALL_COLOR));
    // Bricks: the first, the mortar, and the clipped half brick that starts an odd course.
    EXPECT_TRUE(color_near(texel(view3d->brick_texture, 10, 8), {151, 70, 50, 255}));
    EXPECT_TRUE(color_near(texel(view3d->brick_texture, 1, 1), Client::BRICK_WALL_COLOR));
    EXPECT_TRUE(color_near(texel(view3d->brick_texture, 17, 25), Client::BRICK_WALL_COLOR));
    EXPECT_FALSE(color_near(texel(view3d->brick_texture, 0, 25), Client::BRICK_WALL_COLOR, 10));
    // Roof slabs, tread bars and the groove, the paint's seam.
    EXPECT_TRUE(color_near(texel(view3d->roof_texture, 15, 15), {51, 51, 58, 255}));
    EXPECT_TRUE(color_near(texel(view3d->roof_texture, 0, 0), {22, 23, 30, 255}));
    EXPECT_TRUE(color_near(texel(view3d->tread_texture, 2, 10), {48, 48, 54, 255}));
    EXPECT_TRUE(color_near(texel(view3d->tread_texture, 2, 31), {24, 24, 28, 255}));
    EXPECT_TRUE(color_near(texel(view3d->tread_texture, 0, 10), {24, 24, 28, 255}));
    EXPECT_TRUE(color_near(texel(view3d->paint_texture, 70, 43), {150, 150, 158, 255}));
    EXPECT_EQ(view3d->ground_texture.width, 256);
    EXPECT_EQ(view3d->cylinder_texture.width, 128);
    EXPECT_GT(view3d->ground_texture.mipmaps, 1);
}

// An open 2000 × 2000 arena with one brick building of height 630.24 ahead of the own car.
struct Arena {
    Arena() {
        map = std::make_shared<Sim::Map>();
        map->width = 2000;
        map->height = 2000;
        map->walls.push_back({1400, 950, 100, 100});
        view.map = map;
        Sim::Car car(1, 0);
        car.pos = {1000, 1000};
        view.cars.set(1, car);
    }
    std::shared_ptr<Sim::Map> map;
    Sim::GameState view;
    Sim::Config config;
};

bool is_sky(Color c) {
    // Anywhere on the gradients from SKY_TOP through SKY_MID to SKY_HORIZON: blue above red.
    return c.b > c.r + 10 && c.r <= Client::SKY_HORIZON.r + 2;
}

TEST_F(Renderer3DWindow, AChaseFrameHasSkyAboveTheHorizonAndGroundThenFogBelowIt) {
    Arena arena;
    view3d->intro_start = GetTime() - 100;  // intro and rise long over
    view3d->begin_frame(*arena.view.map, arena.view.cars.find(1), arena.config);
    ASSERT_FLOAT_EQ(view3d->camera.position.x, 820);
    ASSERT_FLOAT_EQ(view3d->camera.target.y, 95);
    Image frame = capture_frame([&] { view3d->paint(arena.view, 1, arena.config, {}, false); });

    const int hy = int(GetWorldToScreen(Client::horizon_point(view3d->camera), view3d->camera).y);
    ASSERT_GT(hy - Client::HORIZON_BAND, 20);
    ASSERT_LT(hy, HEIGHT - 40);
    // Sky: the top gradient starts at SKY_TOP; the band runs from SKY_MID to SKY_HORIZON.
    EXPECT_TRUE(color_near(pixel(frame, 5, 0), Client::SKY_TOP, 2));
    EXPECT_TRUE(color_near(pixel(frame, 5, hy - Client::HORIZON_BAND), Client::SKY_MID, 3));
    EXPECT_TRUE(color_near(pixel(frame, 5, hy - 1), Client::SKY_HORIZON, 3));
    // Below the horizon, beyond the arena's far edge (x = 2000): the fog fill.
    const Vector2 far_edge = GetWorldToScreen({2000, 0, 1000}, view3d->camera);
    ASSERT_GT(far_edge.y, hy + 2);
    EXPECT_TRUE(color_near(pixel(frame, 5, hy + 1), Client::FOG_COLOR, 1));
    EXPECT_TRUE(color_near(pixel(frame, 5, int(far_edge.y) - 2), Client::FOG_COLOR, 1));
    // Nearer than the edge: the lit floor, darker than the sky's horizon and not the fog (to
    // the left of the building, and inside the arena's side edge, which the screen's left
    // edge reaches beyond near the horizon).
    int ground_rows = 0;
    for (int y = int(far_edge.y) + 3; y < HEIGHT; y += 4) {
        const Color c = pixel(frame, 120, y);
        EXPECT_FALSE(color_near(c, Client::FOG_COLOR, 4)) << "row " << y;
        EXPECT_LT(c.r, 70) << "row " << y;
        ++ground_rows;
    }
    EXPECT_GT(ground_rows, 10);
    // The building stands risen: its brick face above the horizon, where the sky would be.
    const Vector2 face = GetWorldToScreen({1400, 300, 1000}, view3d->camera);
    ASSERT_LT(face.y, hy);
    const Color brick = pixel(frame, int(face.x), int(face.y));
    EXPECT_FALSE(is_sky(brick)) << ClientTest::describe(brick);
    EXPECT_GT(brick.r, brick.b + 20) << ClientTest::describe(brick);
    UnloadImage(frame);
}

TEST_F(Renderer3DWindow, AtTheIntroStartTheCityIsUnderGroundAndTheArenaSeenFromAbove) {
    Arena arena;
    // The first frame with the own car: the overview, the buildings sunk.
    view3d->begin_frame(*arena.view.map, arena.view.cars.find(1), arena.config);
    ASSERT_TRUE(view3d->intro_start.has_value());
    EXPECT_NEAR(view3d->camera.position.y, 2000, 1);
    Image frame = capture_frame([&] { view3d->paint(arena.view, 1, arena.config, {}, false); });
    // Horizon above the screen: no sky, fog fill around the arena.
    EXPECT_TRUE(color_near(pixel(frame, 2, 2), Client::FOG_COLOR, 1));
    EXPECT_TRUE(color_near(pixel(frame, WIDTH - 3, 2), Client::FOG_COLOR, 1));
    EXPECT_TRUE(color_near(pixel(frame, WIDTH / 2, 2), Client::FOG_COLOR, 1));
    // The whole arena on screen: its four corners inside, the floor just inside each, fog just
    // outside.
    const Camera3D& camera = view3d->camera;
    for (const Vector3 corner : {Vector3{0, 0, 0}, {2000, 0, 0}, {0, 0, 2000}, {2000, 0, 2000}}) {
        const Vector2 p = GetWorldToScreen(corner, camera);
        SCOPED_TRACE("corner " + std::to_string(int(corner.x)) + ", " + std::to_string(int(corner.z)));
        ASSERT_GT(p.x, 4);
        ASSERT_LT(p.x, WIDTH - 4);
        ASSERT_GT(p.y, 4);
        ASSERT_LT(p.y, HEIGHT - 4);
        const Vector3 inside{corner.x == 0 ? 60.0f : 1940.0f, 0, corner.z == 0 ? 60.0f : 1940.0f};
        const Vector3 outside{corner.x == 0 ? -60.0f : 2060.0f, 0,
                              corner.z == 0 ? -60.0f : 2060.0f};
        const Vector2 in = GetWorldToScreen(inside, camera), out = GetWorldToScreen(outside, camera);
        EXPECT_FALSE(color_near(pixel(frame, int(in.x), int(in.y)), Client::FOG_COLOR, 4));
        EXPECT_TRUE(color_near(pixel(frame, int(out.x), int(out.y)), Client::FOG_COLOR, 1));
    }
    // Where the risen building would stand shows the floor.
    const Vector2 top = GetWorldToScreen({1450, 0, 1000}, camera);
    const Vector2 floor = GetWorldToScreen({1450, 0, 1300}, camera);
    EXPECT_TRUE(color_near(pixel(frame, int(top.x), int(top.y)),
                           pixel(frame, int(floor.x), int(floor.y)), 12));
    UnloadImage(frame);
}


TEST_F(Renderer3DWindow, RampsAreLitBySunAndBasesShowTheFloorThroughTheirTeamColour) {
    // Ahead of the own car: a ramp rising east on the right, the orange team's base on the left.
    Arena arena;
    Sim::Map& map = *arena.map;
    map.walls.clear();
    map.ramps.push_back({{1100, 1080, 120, 80}, 40, true, true});
    map.bases.set(1, Sim::Rect{1100, 860, 80, 80});
    view3d->intro_start = GetTime() - 100;
    view3d->begin_frame(map, arena.view.cars.find(1), arena.config);
    Image frame = capture_frame([&] { view3d->paint(arena.view, 1, arena.config, {}, false); });
    const Camera3D& camera = view3d->camera;

    // Each face of the wedge in its own flat colour, lit from this frame's sun and seen from
    // whichever side the camera is on.
    const Client::RampWedge wedge = Client::ramp_wedge(map.ramps[0]);
    for (int t : {0, 1, 4}) {  // the slope's two halves and the side facing the camera
        SCOPED_TRACE("ramp triangle " + std::to_string(t));
        const auto& tri = wedge.triangles[t];
        const Vector3 centre{(tri[0].x + tri[1].x + tri[2].x) / 3,
                             (tri[0].y + tri[1].y + tri[2].y) / 3,
                             (tri[0].z + tri[1].z + tri[2].z) / 3};
        const Color lit = view3d->fog_tint(
            Client::lit_ramp_color(tri[0], tri[1], tri[2], wedge.inside, view3d->sun_pos), centre);
        const Vector2 at = GetWorldToScreen(centre, camera);
        EXPECT_TRUE(color_near(pixel(frame, int(at.x), int(at.y)), lit, 2));
    }

    // The base: a slab of alpha 70 over the floor, so the floor beside it, mixed with orange.
    const Vector2 slab = GetWorldToScreen({1140, 7, 900}, camera);
    const Vector2 beside = GetWorldToScreen({1140, 0, 820}, camera);
    const Color floor = pixel(frame, int(beside.x), int(beside.y));
    const Color orange = Client::team_color(1);
    auto mixed = [](unsigned char under, unsigned char over) {
        return static_cast<unsigned char>((under * 185 + over * 70) / 255);
    };
    const Color expected{mixed(floor.r, orange.r), mixed(floor.g, orange.g),
                         mixed(floor.b, orange.b), 255};
    EXPECT_TRUE(color_near(pixel(frame, int(slab.x), int(slab.y)), expected, 6))
        << "floor beside " << ClientTest::describe(floor);
    UnloadImage(frame);
}
// Two buildings, each alone over black, seen face-on from 150 away at their -y face and at their
// -x face: a brick one (the wall at (1100, 1100): style hash 12) and a window one (at (1000,
// 1100): style hash 48, height 469.04), 96 square. Each facade is mapped from the world position
// on its face, relative to the building's corner at its ground line, so a point of a face shows a
// known texel: on brick faces one texture repeat spans 112 units; on window faces two windows
// span the width and ten rows the height (one texture repeat holds 8 × 8). Expected: that texel
// lit by this frame's sun on the face.
TEST_F(Renderer3DWindow, BrickAndWindowFacadesShowTheirOwnTexturesFaceOn) {
    struct Sample {
        const char* what;
        double across, up;  // from the face's corner nearest the origin, on the ground
        Color texel;
    };
    struct Case {
        const char* name;
        Sim::Rect wall;
        std::vector<Sample> samples;
    };
    // Brick texels: the first brick spans texels 3..31 × 3..15 of 128, the mortar rows 0..2.
    constexpr double BRICK_UNITS_PER_TEXEL = 112.0 / 128;
    // Window texels: windows are 20 texels square in the middle of cells of 32; cells here are
    // 48 × 46.904 units.
    constexpr double ROW = 469.04 / 10;
    const Case cases[] = {
        {"brick", {1100, 1100, 96, 96},
         {{"the first brick", 17.5 * BRICK_UNITS_PER_TEXEL, 112 + 9.5 * BRICK_UNITS_PER_TEXEL,
           {151, 70, 50, 255}},
          {"the second brick", 49.5 * BRICK_UNITS_PER_TEXEL, 112 + 9.5 * BRICK_UNITS_PER_TEXEL,
           {160, 79, 58, 255}},
          {"the mortar under them", 17.5 * BRICK_UNITS_PER_TEXEL,
           112 + 1.5 * BRICK_UNITS_PER_TEXEL, {198, 190, 176, 255}}}},
        {"windows", {1000, 1100, 96, 96},
         {{"the first window", 24, ROW / 2, {232, 232, 255, 255}},
          {"the second window", 72, ROW / 2, {200, 200, 255, 255}},
          {"the wall between them", 48, ROW / 2, {92, 96, 112, 255}}}},
    };
    for (const Case& c : cases) {
        auto map = std::make_shared<Sim::Map>();
        map->width = 2000;
        map->height = 2000;
        map->walls.push_back(c.wall);
        Sim::Car car(1, 0);
        car.pos = {1000, 1000};
        view3d->intro_start = GetTime() - 100;  // risen
        view3d->begin_frame(*map, &car, Sim::Config{});
        for (const bool x_face : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (x_face ? ", -x face" : ", -y face"));
            // Points of the face, and the way out of it.
            auto on_face = [&](double across, double up) {
                return x_face ? Vector3{float(c.wall.x), float(up), float(c.wall.y + across)}
                              : Vector3{float(c.wall.x + across), float(up), float(c.wall.y)};
            };
            const Vector3 out = x_face ? Vector3{-1, 0, 0} : Vector3{0, 0, -1};
            const Vector3 middle = on_face(48, 60);
            view3d->camera = {{middle.x + 150 * out.x, middle.y, middle.z + 150 * out.z}, middle,
                              {0, 1, 0}, 60, CAMERA_PERSPECTIVE};
            Image frame = capture_frame([&] {
                ClearBackground({0, 0, 0, 255});
                BeginMode3D(view3d->camera);
                rlSetMatrixProjection(MatrixPerspective(Client::CAMERA_FOVY_RADIANS,
                                                        double(WIDTH) / HEIGHT,
                                                        Client::NEAR_PLANE, Client::FAR_PLANE));
                view3d->draw_buildings(*map, GetTime());
                EndMode3D();
            });
            for (const Sample& sample : c.samples) {
                const Vector3 p = on_face(sample.across, sample.up);
                const Vector2 at = GetWorldToScreenEx(p, view3d->camera, WIDTH, HEIGHT);
                EXPECT_TRUE(color_near(pixel(frame, int(at.x), int(at.y)),
                                       ClientTest::sunlit_colour(sample.texel, p, out,
                                                                 view3d->sun_pos),
                                       4))
                    << sample.what;
            }
            UnloadImage(frame);
        }
    }
}
// From above, the roof slab over the brick building at (1100, 1100), 96 square and 313.04 high:
// 4 thick, 0.3 over the walls and 3 beyond them on every side, in the roof texture, whose 4 × 4
// slabs repeat every 256 units over the wall's extent: the middle of the roof, 48 units in either
// way (texel 24 of 128), shows the first slab, (51, 51, 58), lit by this frame's sun from above.
TEST_F(Renderer3DWindow, RoofSlabsOverhangTheBuildingsInTheirOwnTexture) {
    auto map = std::make_shared<Sim::Map>();
    map->width = 2000;
    map->height = 2000;
    map->walls.push_back({1100, 1100, 96, 96});
    Sim::Car car(1, 0);
    car.pos = {1000, 1000};
    view3d->intro_start = GetTime() - 100;  // risen
    view3d->begin_frame(*map, &car, Sim::Config{});
    const float top = 313.04f + 0.3f + 4;
    view3d->camera = {{1148, top + 150, 1148}, {1148, top, 1148}, {1, 0, 0}, 60,
                      CAMERA_PERSPECTIVE};
    Image frame = capture_frame([&] {
        ClearBackground({0, 0, 0, 255});
        BeginMode3D(view3d->camera);
        rlSetMatrixProjection(MatrixPerspective(Client::CAMERA_FOVY_RADIANS,
                                                double(WIDTH) / HEIGHT, Client::NEAR_PLANE,
                                                Client::FAR_PLANE));
        view3d->draw_buildings(*map, GetTime());
        view3d->draw_roofs(*map, GetTime());
        EndMode3D();
    });
    auto seen = [&](Vector3 p) {
        const Vector2 at = GetWorldToScreenEx(p, view3d->camera, WIDTH, HEIGHT);
        return pixel(frame, int(at.x), int(at.y));
    };
    const Vector3 middle{1148, top, 1148};
    EXPECT_TRUE(color_near(
        seen(middle),
        ClientTest::sunlit_colour({51, 51, 58, 255}, middle, {0, 1, 0}, view3d->sun_pos), 4));
    // The overhang, 1.5 beyond each wall, and nothing 5 beyond.
    for (const Vector3 edge : {Vector3{1098.5f, top, 1148}, {1197.5f, top, 1148},
                               {1148, top, 1098.5f}, {1148, top, 1197.5f}}) {
        EXPECT_FALSE(color_near(seen(edge), {0, 0, 0, 255}, 6)) << edge.x << ", " << edge.z;
    }
    for (const Vector3 beyond : {Vector3{1095, top, 1148}, {1201, top, 1148},
                                 {1148, top, 1095}, {1148, top, 1201}}) {
        EXPECT_TRUE(color_near(seen(beyond), {0, 0, 0, 255}, 2)) << beyond.x << ", " << beyond.z;
    }
    UnloadImage(frame);
}
}  // namespace
