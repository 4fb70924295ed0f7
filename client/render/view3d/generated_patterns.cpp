/*
 * Builds the procedural textures as lists of coloured rectangles over a background colour, and
 * builds the gem mesh as flat-shaded triangles. Each texture pattern seeds its own Pcg32 from a
 * fixed state, so every run yields the same pattern, independent of the shared effects generator.
 * add_triangle orients each triangle and computes its normal. gem_mesh_arrays feeds it the faces
 * of the top, the crown and the pointed underside.
 */
#include "client/render/view3d/generated_patterns.h"

#include <cmath>
#include <numbers>

#include "client/render/effects_random.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"

namespace Client {

namespace {

Color rgb(int r, int g, int b) {
    return Color{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                 static_cast<unsigned char>(b), 255};
}

// Gem measures: girdle radius, top ring at 0.55 of it and 5.5 above, point 22 below.
constexpr double GEM_RADIUS = 19.5;
constexpr double GEM_TOP_RATIO = 0.55;
constexpr double GEM_TOP_HEIGHT = 5.5;
constexpr double GEM_POINT_DEPTH = 22;
constexpr int GEM_SIDES = 8;

}  // namespace

TexturePattern window_pattern() {
    TexturePattern pattern{256, WINDOW_WALL_COLOR, {}};
    Pcg32 random(WINDOW_TEXTURE_STATE);
    for (int j = 0; j < 8; ++j) {
        for (int k = 0; k < 8; ++k) {
            // The cumulative thresholds give about 14% dark windows, 31% grey, 29% cold light and
            // 26% warm light.
            const double f = random.uniform();
            Color c;
            if (f < 0.14) {
                const int x = int(random.below(20));
                c = rgb(55 + x, 55 + x, 67 + x);  // dark
            } else if (f < 0.45) {
                const int x = int(random.below(35));
                c = rgb(110 + x, 118 + x, 130 + x);
            } else if (f < 0.74) {
                const int x = int(random.below(45));
                c = rgb(190 + x, 190 + x, 255);  // cold light
            } else {
                const int x = int(random.below(40));
                c = rgb(255, 200 + x, 110 + x);  // warm light
            }
            // An 8 by 8 grid of 32-pixel cells fills the 256-pixel texture. Each window is 20 by
            // 20, inset 6 pixels, leaving 12-pixel strips of wall between windows.
            pattern.rects.push_back({32 * k + 6, 32 * j + 6, 20, 20, c});
        }
    }
    return pattern;
}

TexturePattern brick_pattern() {
    TexturePattern pattern{128, BRICK_WALL_COLOR, {}};
    Pcg32 random(BRICK_TEXTURE_STATE);
    for (int k = 0; k < 8; ++k) {
        const bool odd = k % 2 == 1;
        // Odd rows start 13 pixels off the left edge and add a fifth brick, which staggers the
        // bond. That row spans -13..144 and an even row spans 3..128, so both cover the 128-pixel
        // width.
        const int first_x = odd ? -13 : 3;
        const int bricks = odd ? 5 : 4;
        for (int i = 0; i < bricks; ++i) {
            const int a = int(random.below(38));
            const int b = int(random.below(22));
            // Each brick draws three numbers in this order, and the blue offset comes from c % 16.
            // Changing the order or the count alters every later brick.
            const uint32_t c = random.next();
            pattern.rects.push_back(
                {first_x + 32 * i, 16 * k + 3, 29, 13, rgb(150 + a, 58 + b, 48 + int(c % 16))});
        }
    }
    return pattern;
}

TexturePattern roof_pattern() {
    TexturePattern pattern{128, rgb(22, 23, 30), {}};
    Pcg32 random(ROOF_TEXTURE_STATE);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 4; ++i) {
            const int v = 34 + int(random.below(20));
            pattern.rects.push_back({2 + 32 * i, 32 * k + 2, 30, 30, rgb(v, v, v + 7)});
        }
    }
    return pattern;
}

TexturePattern tread_pattern() {
    const Color rubber = rgb(24, 24, 28);
    TexturePattern pattern{64, rubber, {}};
    // Ten ridges, each 4 pixels wide, are placed every 6 pixels from x 1, the last covering
    // 55..59. The rubber band drawn next at y 30 paints over them and splits each ridge in two.
    for (int i = 0; i < 10; ++i) pattern.rects.push_back({1 + 6 * i, 4, 4, 56, rgb(48, 48, 54)});
    pattern.rects.push_back({0, 30, 64, 4, rubber});
    return pattern;
}

void Renderer3D::add_triangle(std::vector<float>& vertices, std::vector<float>& normals,
                              Point3 p1, Point3 p2, Point3 p3) {
    const Point3 e1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const Point3 e2{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    Point3 m{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const Point3 c{(p1.x + p2.x + p3.x) / 3, (p1.y + p2.y + p3.y) / 3, (p1.z + p2.z + p3.z) / 3};
    // When the normal points toward the origin as seen from the centroid, it is flipped and p2 and
    // p3 are swapped to reverse the winding. The faces of a convex mesh that encloses the origin,
    // like the gem, then face outward.
    if (c.x * m.x + c.y * m.y + c.z * m.z < 0) {
        m = {-m.x, -m.y, -m.z};
        std::swap(p2, p3);
    }
    double length = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    // A degenerate triangle has a zero cross product. Dividing by 1 leaves a zero normal instead
    // of dividing by zero.
    if (length == 0) length = 1;
    m = {m.x / length, m.y / length, m.z / length};
    for (const Point3& p : {p1, p2, p3}) {
        vertices.insert(vertices.end(), {float(p.x), float(p.y), float(p.z)});
        normals.insert(normals.end(), {float(m.x), float(m.y), float(m.z)});
    }
}

GemArrays gem_mesh_arrays() {
    using Point3 = Renderer3D::Point3;
    const double top_radius = GEM_RADIUS * GEM_TOP_RATIO;
    Point3 a[GEM_SIDES], b[GEM_SIDES];
    for (int k = 0; k < GEM_SIDES; ++k) {
        const double theta = 2 * std::numbers::pi * k / GEM_SIDES;
        a[k] = {GEM_RADIUS * std::cos(theta), 0, GEM_RADIUS * std::sin(theta)};
        b[k] = {top_radius * std::cos(theta), GEM_TOP_HEIGHT, top_radius * std::sin(theta)};
    }
    const Point3 point{0, -GEM_POINT_DEPTH, 0};

    GemArrays gem;
    auto triangle = [&](Point3 p1, Point3 p2, Point3 p3) {
        Renderer3D::add_triangle(gem.vertices, gem.normals, p1, p2, p3);
    };
    // The octagonal top is fanned from b[0]: 8 sides give 6 triangles.
    for (int k = 1; k <= GEM_SIDES - 2; ++k) triangle(b[0], b[k], b[k + 1]);  // the top
    for (int k = 0; k < GEM_SIDES; ++k) {                                      // the crown
        const int next = (k + 1) % GEM_SIDES;
        // Each crown side is the quad b[k], a[k], a[next], b[next], split into two triangles.
        triangle(b[k], a[k], a[next]);
        triangle(b[k], a[next], b[next]);
    }
    // Eight triangles meet at the point below the girdle. The mesh totals 6 + 16 + 8 = 30
    // triangles, or 90 vertices.
    for (int k = 0; k < GEM_SIDES; ++k) triangle(point, a[k], a[(k + 1) % GEM_SIDES]);
    return gem;
}

}  // namespace Client
