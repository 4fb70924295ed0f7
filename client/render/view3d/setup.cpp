// One-time set-up of the 3-D view's GPU resources: the lighting shader, nine unit models, seven
// textures generated in memory, and the gem mesh. Nothing is checked and nothing is released:
// a shader that fails to build leaves raylib's default one in its place.

#include "client/render/view3d/generated_patterns.h"
#include "client/render/view3d/lighting_shader.h"
#include "client/render/view3d/renderer3d.h"
#include "client/render/view3d/view3d_style.h"

namespace Client {

namespace {

// Side counts of the two generated cylinders; more slices give a rounder wheel.
constexpr int CYLINDER_SLICES = 20;
constexpr int WHEEL_SLICES = 24;

// Rectangles are drawn in list order over the base colour, so a later one overwrites an earlier
// one where they overlap.
Image pattern_image(const TexturePattern& pattern) {
    Image image = GenImageColor(pattern.size, pattern.size, pattern.base);
    for (const TextureRect& r : pattern.rects) {
        ImageDrawRectangle(&image, r.x, r.y, r.width, r.height, r.color);
    }
    return image;
}

// Noise is sampled at offset (0, 0), so the same arguments give the same image. A negative
// contrast flattens it toward grey before the brightness shift.
Image noise_image(int size, float scale, int contrast, int brightness) {
    Image image = GenImagePerlinNoise(size, size, 0, 0, scale);
    ImageColorContrast(&image, float(contrast));
    ImageColorBrightness(&image, brightness);
    return image;
}

}  // namespace

// Floats are converted from the doubles here, and the location is looked up on every call, so this
// suits only one-off uniforms.
void Renderer3D::set_vec3(const std::string& name, double x, double y, double z) {
    const float value[3] = {float(x), float(y), float(z)};
    SetShaderValue(shader, GetShaderLocation(shader, name.c_str()), value, SHADER_UNIFORM_VEC3);
}

void Renderer3D::setup(Renderer& hud_renderer) {
    renderer = &hud_renderer;
    // Start camera: 180 units down −x and 120 up, looking at the origin.
    camera.position = {-180, 120, 0};
    camera.target = {0, 0, 0};
    camera.up = {0, 1, 0};
    camera.fovy = 60;
    camera.projection = CAMERA_PERSPECTIVE;

    // The shader must exist before any uniform is set, since set_vec3 writes to this member.
    shader = LoadShaderFromMemory(LIGHTING_VERTEX_SHADER, LIGHTING_FRAGMENT_SHADER);
    set_vec3("sunColor", SUN_COLOR[0], SUN_COLOR[1], SUN_COLOR[2]);
    set_vec3("ambient", AMBIENT_COLOR[0], AMBIENT_COLOR[1], AMBIENT_COLOR[2]);
    // Cached for the uniforms written every frame or every draw.
    loc_sun_pos = GetShaderLocation(shader, "sunPos");
    loc_cam_pos = GetShaderLocation(shader, "camPos");
    loc_uv_scale = GetShaderLocation(shader, "uvScale");
    loc_world_uv = GetShaderLocation(shader, "worldUV");
    loc_uv_origin = GetShaderLocation(shader, "uvOrigin");
    loc_uv_density = GetShaderLocation(shader, "uvDensity");
    // Defaults: unit UV scale and worldUV off, so any draw that sets neither samples its mesh's
    // own coordinates.
    const float unit_scale[2] = {1, 1};
    SetShaderValue(shader, loc_uv_scale, unit_scale, SHADER_UNIFORM_VEC2);
    const float off = 0;
    SetShaderValue(shader, loc_world_uv, &off, SHADER_UNIFORM_FLOAT);
    // The fog colour is normalised to 0..1, the range the shader's mix expects.
    const float fog[3] = {float(FOG_COLOR.r / 255.0), float(FOG_COLOR.g / 255.0),
                          float(FOG_COLOR.b / 255.0)};
    SetShaderValue(shader, GetShaderLocation(shader, "fogColor"), fog, SHADER_UNIFORM_VEC3);

    // Every model's only material gets the lighting shader.
    auto model_of = [this](Mesh mesh) {
        Model model = LoadModelFromMesh(mesh);
        model.materials[0].shader = shader;
        return model;
    };
    // Takes the image and frees it once uploaded, so the caller must not use it afterwards.
    // Mipmaps, trilinear filtering and repeat wrapping let uvScale and world UVs tile the texture
    // smoothly.
    auto texture_of = [](Image image, Model& model) {
        Texture2D texture = LoadTextureFromImage(image);
        UnloadImage(image);
        GenTextureMipmaps(&texture);
        SetTextureFilter(texture, TEXTURE_FILTER_TRILINEAR);
        SetTextureWrap(texture, TEXTURE_WRAP_REPEAT);
        SetMaterialTexture(&model.materials[0], MATERIAL_MAP_ALBEDO, texture);
        return texture;
    };

    // The box and ground meshes are plain unit shapes, scaled per draw. The box keeps its
    // material's default texture.
    box_model = model_of(GenMeshCube(1, 1, 1));
    ground_model = model_of(GenMeshPlane(1, 1, 1, 1));
    // Each textured surface gets its own cube because a material holds one albedo texture.
    window_model = model_of(GenMeshCube(1, 1, 1));
    window_texture = texture_of(pattern_image(window_pattern()), window_model);
    brick_model = model_of(GenMeshCube(1, 1, 1));
    brick_texture = texture_of(pattern_image(brick_pattern()), brick_model);
    roof_model = model_of(GenMeshCube(1, 1, 1));
    roof_texture = texture_of(pattern_image(roof_pattern()), roof_model);
    ground_texture = texture_of(noise_image(256, 5.0f, -45, 55), ground_model);
    cylinder_model = model_of(GenMeshCylinder(1, 1, CYLINDER_SLICES));
    Image metal = noise_image(128, 7.0f, -55, 55);
    ImageColorTint(&metal, Color{175, 178, 188, 255});
    cylinder_texture = texture_of(metal, cylinder_model);
    paint_model = model_of(GenMeshCube(1, 1, 1));
    // The seams are drawn across the full 128 px width, after the noise and before upload.
    Image paint = noise_image(128, 9.0f, -60, 120);
    for (const int row : PAINT_SEAM_ROWS) {
        ImageDrawRectangle(&paint, 0, row, 128, PAINT_SEAM_HEIGHT, PAINT_SEAM_COLOR);
    }
    paint_texture = texture_of(paint, paint_model);
    wheel_model = model_of(GenMeshCylinder(1, 1, WHEEL_SLICES));
    tread_texture = texture_of(pattern_image(tread_pattern()), wheel_model);

    // gem_arrays owns the vertex data the Mesh points into, so it must stay alive and never be
    // resized. The texture coordinates are zero-filled at two floats per vertex. The 90 vertices
    // give 30 triangles, uploaded as static buffers.
    GemArrays gem = gem_mesh_arrays();
    const std::size_t vertex_count = gem.vertices.size() / 3;
    gem_arrays = {std::move(gem.vertices), std::move(gem.normals),
                  std::vector<float>(2 * vertex_count, 0.0f)};
    Mesh mesh{};
    mesh.vertexCount = int(vertex_count);
    mesh.triangleCount = mesh.vertexCount / 3;
    mesh.vertices = gem_arrays[0].data();
    mesh.normals = gem_arrays[1].data();
    mesh.texcoords = gem_arrays[2].data();
    UploadMesh(&mesh, false);
    gem_model = model_of(mesh);

    // gem starts off, so only draws that switch it on get the jewel shading.
    loc_gem = GetShaderLocation(shader, "gem");
    SetShaderValue(shader, loc_gem, &off, SHADER_UNIFORM_FLOAT);
}

}  // namespace Client
