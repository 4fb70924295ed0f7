/*
 * Tests the 3-D arena geometry built from map rectangles. A wall becomes a building whose height
 * and facade depend only on its hashed, truncated corner; it then gets a window or brick texture
 * density, a roof slab and a sink that follows the intro's rise. The file also tests ramp wedges
 * and their sun lighting, and fog mixing by distance, both as a free function and through the
 * renderer's camera.
 */
#include "client/render/view3d/arena_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"

namespace {

using Client::Facade;

::testing::AssertionResult same_color(Color actual, Color expected) {
    // Every channel must match exactly. On failure the channels are printed as ints because
    // unsigned char would stream as characters.
    if (actual.r == expected.r && actual.g == expected.g && actual.b == expected.b &&
        actual.a == expected.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ")";
}

// Only the corner feeds the hash, so 100.7, 200.2 matches 100, 200, and a corner 2^32 further
// along wraps to the same 32-bit value. The rise argument 1 means fully risen.
TEST(Buildings, HeightAndFacadeComeFromTheHashOfTheCorner) {
    struct Case {
        double x, y;
        double height;
        Facade facade;
    };
    for (const Case c : {Case{0, 0, 130, Facade::Brick},
                         {100.7, 200.2, 448.24, Facade::Brick},
                         {1000, 0, 633.36, Facade::Windows},
                         // Truncated toward zero, hashed in 32-bit two's complement.
                         {-50.5, -3.9, 240.76, Facade::Windows},
                         {-50.5, 0.5, 465.92, Facade::Brick},
                         // 2^32 above a corner hashes as that corner.
                         {4294967296.0 + 100, 200, 448.24, Facade::Brick}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const Client::Building b = Client::building_of({c.x, c.y, 100, 100}, 1);
        EXPECT_NEAR(b.height, c.height, 1e-9);
        EXPECT_EQ(b.facade, c.facade);
    }
    // -50.5 truncates to -50, which as an unsigned 32-bit value is 2^32 - 50 = 4294967246. NaN
    // hashes as 0.
    EXPECT_EQ(Client::hash_coordinate(-50.5), 4294967246u);
    EXPECT_EQ(Client::hash_coordinate(std::nan("")), 0u);
}

// The box reaches 12 below the ground up to the height, so size.y = 448.24 + 12 and centre.y =
// (448.24 - 12) / 2. The centre's x and z are the corner plus half the footprint: 100.7 + 60 and
// 200.2 + 10.
TEST(Buildings, StandOnTheirFootingWithTheFacadeAnchoredAtTheirCorner) {
    const Client::Building b = Client::building_of({100.7, 200.2, 120, 20}, 1);
    EXPECT_FLOAT_EQ(b.centre.x, 160.7f);
    EXPECT_FLOAT_EQ(b.centre.y, (448.24f - 12) / 2);
    EXPECT_FLOAT_EQ(b.centre.z, 210.2f);
    EXPECT_FLOAT_EQ(b.size.y, 460.24f);
    EXPECT_FLOAT_EQ(b.uv_origin.x, 100.7f);
    EXPECT_EQ(b.uv_origin.y, 0);
    EXPECT_FLOAT_EQ(b.uv_density.x, float(1.0 / 112));  // brick: one repeat per 112

    // Window facades: whole windows of about 48 across every face, at least one.
    struct Case {
        double length;
        double windows;
    };
    // The window count is length / 48 rounded to a whole number, with halves going to the even
    // count (120 gives 2.5 → 2, 72 gives 1.5 → 2, 168 gives 3.5 → 4) and a floor of one. The
    // density is that count / (8 × length).
    for (const Case c : {Case{120, 2}, {20, 1}, {72, 2}, {48, 1}, {168, 4}, {500, 10}}) {
        const Vector3 d = Client::window_density(c.length, c.length, c.length);
        EXPECT_FLOAT_EQ(d.x, float(c.windows / (8 * c.length))) << c.length;
        EXPECT_EQ(d.x, d.y);
        EXPECT_EQ(d.x, d.z);
    }
    // The vertical density uses the height alone, not height + 12: 633.36 / 48 ≈ 13.2 gives 13
    // windows. The 120 and 20 sides give 2 and 1.
    const Client::Building windows = Client::building_of({1000, 0, 120, 20}, 1);
    EXPECT_FLOAT_EQ(windows.uv_density.x, float(2 / (8 * 120.0)));
    EXPECT_FLOAT_EQ(windows.uv_density.y, float(13 / (8 * 633.36)));
    EXPECT_FLOAT_EQ(windows.uv_density.z, float(1 / (8 * 20.0)));

    // The slab is 4 thick and centred 0.3 + 2 above the height. It overhangs the 120 × 20
    // footprint by 3 each way, and its texture scale is the length over 256.
    const Client::RoofSlab roof = Client::roof_of({1000, 0, 120, 20}, 1);
    EXPECT_FLOAT_EQ(roof.centre.y, float(633.36 + 0.3 + 2));
    EXPECT_FLOAT_EQ(roof.size.x, 126);
    EXPECT_FLOAT_EQ(roof.size.y, 4);
    EXPECT_FLOAT_EQ(roof.size.z, 26);
    EXPECT_FLOAT_EQ(roof.uv_scale.x, float(120 / 256.0));
}

// Before any intro start the rise is 0. It stays 0 for the first second and reaches 1 at six
// seconds; 2.5 s into that span gives 0.125.
TEST(Buildings, RiseOutOfTheGroundAfterTheIntroStarts) {
    EXPECT_EQ(Client::building_rise(std::nullopt, 1000), 0);
    struct Case {
        double elapsed, rise;
    };
    for (const Case c : {Case{0, 0}, {0.99, 0}, {1, 0}, {3.5, 0.125}, {6, 1}, {100, 1}}) {
        EXPECT_DOUBLE_EQ(Client::building_rise(20.0, 20.0 + c.elapsed), c.rise) << c.elapsed;
    }
    // Sunk whole, its top 12 below the ground, and its facade and roof with it.
    const Sim::Rect wall{100.7, 200.2, 50, 50};
    // At rise 0 the whole height + 12 = 460.24 sinks, so the top lands at -12. The texture origin
    // and the roof drop by the same amount so the facade moves with the box; at rise 0.125 the
    // sink is 0.875 × 460.24.
    const Client::Building down = Client::building_of(wall, 0);
    EXPECT_FLOAT_EQ(down.centre.y + down.size.y / 2, -12);
    EXPECT_FLOAT_EQ(down.uv_origin.y, -460.24f);
    const Client::Building part = Client::building_of(wall, 0.125);
    EXPECT_DOUBLE_EQ(part.sink, 0.875 * 460.24);
    EXPECT_FLOAT_EQ(Client::roof_of(wall, 0).centre.y, float(448.24 + 2.3 - 460.24));
}

// The rectangle spans x 100..400 and z 200..350 with height 60. Descending along x, the 60-high
// face stands at x = 100 and the slope meets the ground at x = 400. The inside point averages the
// six corners: x = 1200 / 6 = 200, y = 2 × 60 / 6 = 20, z = 275.
TEST(Ramps, AreWedgesLitFromOutsideWhicheverWayTheyRise) {
    // Descending along x: the high face stands at the rectangle's low x.
    const Sim::Ramp ramp{{100, 200, 300, 150}, 60, true, false};
    const Client::RampWedge wedge = Client::ramp_wedge(ramp);
    const auto& high_face = wedge.triangles[2];
    for (const Vector3& p : high_face) EXPECT_EQ(p.x, 100);
    EXPECT_EQ(high_face[2].y, 60);
    EXPECT_EQ(wedge.triangles[0][0].x, 400);  // the slope starts on the ground at the far end
    EXPECT_FLOAT_EQ(wedge.inside.x, (400 + 400 + 2 * 100 + 2 * 100) / 6.0f);
    EXPECT_FLOAT_EQ(wedge.inside.y, 20);
    EXPECT_FLOAT_EQ(wedge.inside.z, 275);

    // The sun straight above: the slope takes sun, whatever the winding; the sides none.
    const Vector3 sun{250, 10000, 275};
    const Color ambient{38, 42, 60, 255};
    for (int t : {0, 1}) {
        const auto& tri = wedge.triangles[t];
        const Color forward = Client::lit_ramp_color(tri[0], tri[1], tri[2], wedge.inside, sun);
        const Color backward = Client::lit_ramp_color(tri[0], tri[2], tri[1], wedge.inside, sun);
        EXPECT_TRUE(same_color(forward, backward));
        EXPECT_GT(forward.r, 38 + 60);
    }
    const auto& side = wedge.triangles[4];
    EXPECT_TRUE(
        same_color(Client::lit_ramp_color(side[0], side[1], side[2], wedge.inside, sun), ambient));
    // No area, no normal: the ambient light alone.
    const Vector3 p{5, 5, 5};
    EXPECT_TRUE(same_color(Client::lit_ramp_color(p, p, {6, 6, 6}, {0, 0, 0}, sun), ambient));
}

// Between start and end the colour moves linearly toward (5, 7, 17), keeping alpha and truncating.
// Halfway, 200 gives (200 + 5) / 2 = 102.5, which truncates to 102.
TEST(FogTint, MixesTowardTheFogColourBetweenStartAndEnd) {
    const Color c{200, 100, 50, 70};
    EXPECT_TRUE(same_color(Client::fogged(c, 999.9f, 1000, 2000), c));
    EXPECT_TRUE(same_color(Client::fogged(c, 1000, 1000, 2000), c));
    EXPECT_TRUE(same_color(Client::fogged(c, 1500, 1000, 2000), {102, 53, 33, 70}));
    EXPECT_TRUE(same_color(Client::fogged(c, 2000, 1000, 2000), {5, 7, 17, 70}));
    EXPECT_TRUE(same_color(Client::fogged(c, 1e9f, 1000, 2000), {5, 7, 17, 70}));

    // Measured from the renderer's camera with its fog distances.
    Client::Renderer3D renderer;
    renderer.camera.position = {0, 0, 0};
    renderer.fog_start = 100;
    renderer.fog_end = 200;
    EXPECT_TRUE(same_color(renderer.fog_tint(c, {0, 60, 80}), c));
    EXPECT_TRUE(same_color(renderer.fog_tint(c, {0, 90, 120}), {102, 53, 33, 70}));
    EXPECT_TRUE(same_color(renderer.fog_tint(c, {0, -3000, 0}), {5, 7, 17, 70}));
}

}  // namespace
