#pragma once

// What set-up generates without a window: the rectangles of the window, brick, roof and tyre
// textures, and the flat-shaded gem mesh. The textures draw from PCG32 generators with fixed
// starting states, so the city looks the same on every run. No raylib calls.

#include <raylib.h>

#include <cstdint>
#include <vector>

namespace Client {

// Starting states of the textures' own generators.
inline constexpr uint64_t WINDOW_TEXTURE_STATE = 0xc454eea5b23f535cULL;
inline constexpr uint64_t BRICK_TEXTURE_STATE = 0xa0f882faca5b0c1aULL;
inline constexpr uint64_t ROOF_TEXTURE_STATE = 0xe2e7c130d13062d1ULL;

// One filled rectangle of a texture, in pixels; parts outside the image are clipped.
struct TextureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Color color{};
};

// A square RGBA texture: its base colour, then its rectangles drawn in order.
struct TexturePattern {
    int size = 0;
    Color base{};
    std::vector<TextureRect> rects;
};

// 256 px: 8 rows of 8 windows of 20 px, each dark, dimly lit, cold or warm light.
TexturePattern window_pattern();
// 128 px: 8 courses of 29 × 13 bricks over the mortar, odd courses shifted by half a brick.
TexturePattern brick_pattern();
// 128 px: 4 × 4 grey slabs of 30 px.
TexturePattern roof_pattern();
// 64 px: ten tread bars across the tyre, cut by a groove round its middle.
TexturePattern tread_pattern();

// The paint texture's two seam lines, drawn over its noise.
inline constexpr Color PAINT_SEAM_COLOR{150, 150, 158, 255};
inline constexpr int PAINT_SEAM_ROWS[2] = {42, 85};
inline constexpr int PAINT_SEAM_HEIGHT = 2;

// The gem mesh's arrays: 90 vertices of 30 triangles, three floats each, every vertex of a
// triangle with its face's normal.
struct GemArrays {
    std::vector<float> vertices;
    std::vector<float> normals;
};

// An eight-sided cut jewel: a flat top at height 5.5, the crown to a girdle of radius 19.5 at
// height 0, and the pavilion to a point 22 below.
GemArrays gem_mesh_arrays();

}  // namespace Client
