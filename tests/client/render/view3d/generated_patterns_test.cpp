/*
 * Tests the mesh and texture generators behind the 3-D view. Renderer3D::add_triangle appends
 * three vertices and a flat normal per vertex, swapping the second and third vertex when the face
 * would point toward the mesh's origin. The gem mesh built from it is checked facet by facet for
 * unit, outward normals agreeing with its winding. The window, brick and roof patterns are checked
 * at fixed cells, since their generators are seeded the same on every run, and then against each
 * colour kind's range.
 */
#include "client/render/view3d/generated_patterns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/render/view3d/renderer3d.h"

namespace {

using Client::Renderer3D;
using Point3 = Renderer3D::Point3;

// Equal only when all four channels match.
bool same_color(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(AddTriangle, CollinearPointsKeepTheirOrderAndGetAZeroNormal) {
    std::vector<float> vertices, normals;
    // These points are collinear, so the edge cross product is zero. The order is kept and all
    // nine normal floats stay 0.
    Renderer3D::add_triangle(vertices, normals, {1, 2, 3}, {2, 3, 4}, {4, 5, 6});
    EXPECT_EQ(vertices, (std::vector<float>{1, 2, 3, 2, 3, 4, 4, 5, 6}));
    EXPECT_EQ(normals, std::vector<float>(9, 0.0f));
}

TEST(AddTriangle, AFanTriangleFacingTheOriginIsTurnedRound) {
    // The gem's top ring B[0], B[1], B[2]: wound so that its normal points down, toward the
    // mesh's origin below it.
    const double r = 19.5 * 0.55;
    // Neighbouring points on an eight-sided ring, at 0.55 of the girdle radius 19.5, lying 5.5
    // above the origin.
    const double c = std::cos(2 * M_PI / 8), s = std::sin(2 * M_PI / 8);
    const Point3 b0{r, 5.5, 0}, b1{r * c, 5.5, r * s}, b2{0, 5.5, r};
    std::vector<float> vertices, normals;
    Renderer3D::add_triangle(vertices, normals, b0, b1, b2);
    ASSERT_EQ(vertices.size(), 9u);
    // The second and third vertices come back swapped (b0, b2, b1), which turns the normal from
    // down to up, away from the origin.
    EXPECT_EQ(vertices, (std::vector<float>{float(b0.x), float(b0.y), float(b0.z), float(b2.x),
                                            float(b2.y), float(b2.z), float(b1.x), float(b1.y),
                                            float(b1.z)}));
    // Each of the three vertices carries the same unit normal, +y.
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(normals[3 * v + 0], 0, 1e-7);
        EXPECT_NEAR(normals[3 * v + 1], 1, 1e-7);
        EXPECT_NEAR(normals[3 * v + 2], 0, 1e-7);
    }
    // Appending keeps what was there.
    Renderer3D::add_triangle(vertices, normals, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    // The first triangle's nine floats stay in place ahead of the new ones.
    EXPECT_EQ(vertices.size(), 18u);
    // The new triangle in the plane z = 1 is already counter-clockwise seen from +z, so it is
    // kept. The z of its third normal is 1.
    EXPECT_FLOAT_EQ(normals[17], 1);
}

TEST(GemMesh, ThirtyFacetsEachWithAUnitNormalFacingOutward) {
    const Client::GemArrays gem = Client::gem_mesh_arrays();
    // 30 triangles × 3 vertices × 3 floats = 270.
    ASSERT_EQ(gem.vertices.size(), 270u);
    ASSERT_EQ(gem.normals.size(), 270u);
    for (int t = 0; t < 30; ++t) {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const float* n = &gem.normals[9 * t];
        const float* v = &gem.vertices[9 * t];
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1, 1e-6);
        // Flat shading: the second and third vertex normals repeat the first.
        for (int k = 3; k < 9; ++k) EXPECT_EQ(n[k], n[k % 3]) << "not flat";
        const double cx = (v[0] + v[3] + v[6]) / 3, cy = (v[1] + v[4] + v[7]) / 3,
                     cz = (v[2] + v[5] + v[8]) / 3;
        // The centroid's dot product with the normal is never negative, so every facet faces away
        // from the origin inside the gem.
        EXPECT_GE(cx * n[0] + cy * n[1] + cz * n[2], 0);
        // The winding agrees with the normal: counter-clockwise seen from outside.
        const double e1[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]};
        const double e2[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
        const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        // The cross product of the edges must point along the normal, or back-face culling would
        // hide the facet.
        EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0);
    }
    // The six top facets look straight up; the last eight, the pavilion, downward.
    for (int t = 0; t < 6; ++t) EXPECT_NEAR(gem.normals[9 * t + 1], 1, 1e-6);
    for (int t = 22; t < 30; ++t) EXPECT_LT(gem.normals[9 * t + 1], 0);
    // Its extent: the girdle's radius and the point 22 below.
    float lowest = 0, widest = 0;
    // lowest starts at 0, so only the pavilion's point lowers it. widest is the radius in the
    // horizontal x–z plane.
    for (std::size_t i = 0; i < gem.vertices.size(); i += 3) {
        lowest = std::min(lowest, gem.vertices[i + 1]);
        widest = std::max(widest, std::hypot(gem.vertices[i], gem.vertices[i + 2]));
    }
    EXPECT_FLOAT_EQ(lowest, -22);
    EXPECT_NEAR(widest, 19.5, 1e-5);
}

// The first cells of the generated textures, from their fixed generators: the same on every run.
TEST(TexturePatterns, FirstCellsHaveTheirFixedColours) {
    const Client::TexturePattern windows = Client::window_pattern();
    EXPECT_EQ(windows.size, 256);
    // 64 windows form an 8 × 8 grid of 32-texel cells on a 256 texture, each window inset 6
    // texels.
    ASSERT_EQ(windows.rects.size(), 64u);
    const Color first_windows[3] = {{232, 232, 255, 255}, {200, 200, 255, 255},
                                    {255, 237, 147, 255}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(same_color(windows.rects[k].color, first_windows[k])) << "window " << k;
        EXPECT_EQ(windows.rects[k].x, 32 * k + 6);
        EXPECT_EQ(windows.rects[k].y, 6);
    }
    // Row-major: the ninth window starts the second row.
    EXPECT_EQ(windows.rects[8].x, 6);
    EXPECT_EQ(windows.rects[8].y, 38);

    const Client::TexturePattern bricks = Client::brick_pattern();
    EXPECT_EQ(bricks.size, 128);
    // 4 bricks in even courses, 5 (the outer two clipped) in odd ones.
    ASSERT_EQ(bricks.rects.size(), 36u);
    EXPECT_TRUE(same_color(bricks.rects[0].color, {151, 70, 50, 255}));
    EXPECT_EQ(bricks.rects[0].x, 3);
    // Rect 4 opens the first odd course, shifted half a pitch from x = 3 to 3 − 16 = −13 and down
    // one course of 16 to y = 19.
    EXPECT_EQ(bricks.rects[4].x, -13);
    EXPECT_EQ(bricks.rects[4].y, 19);
    // Its fifth brick, four pitches of 32 on from −13, starts at 115 and runs past the 128 edge.
    EXPECT_EQ(bricks.rects[8].x, 115);

    const Client::TexturePattern roof = Client::roof_pattern();
    // The roof is 4 × 4 slabs, the first inset 2 texels from the corner.
    ASSERT_EQ(roof.rects.size(), 16u);
    EXPECT_TRUE(same_color(roof.rects[0].color, {51, 51, 58, 255}));
    EXPECT_EQ(roof.rects[0].x, 2);
    EXPECT_EQ(roof.rects[0].y, 2);

    // Every random colour lies inside its kind's range.
    for (const auto& r : windows.rects) {
        // Each window colour must match exactly one of four recipes: dark, dim, cold or warm. Each
        // recipe ties the other channels to the random red or green.
        const bool dark = r.color.r >= 55 && r.color.r < 75 && r.color.b == r.color.r + 12;
        const bool dim = r.color.r >= 110 && r.color.r < 145 && r.color.g == r.color.r + 8;
        const bool cold = r.color.r >= 190 && r.color.r < 235 && r.color.b == 255;
        const bool warm = r.color.r == 255 && r.color.g >= 200 && r.color.b == r.color.g - 90;
        EXPECT_TRUE(dark || dim || cold || warm);
    }
    for (const auto& r : bricks.rects) {
        // The lower bounds are inclusive and the upper ones exclusive, per channel.
        EXPECT_TRUE(r.color.r >= 150 && r.color.r < 188 && r.color.g >= 58 && r.color.g < 80 &&
                    r.color.b >= 48 && r.color.b < 64);
    }
}

}  // namespace
