#pragma once

// Writing the lighting shader's per-draw uniforms (worldUV, uvScale, gem) by their locations.

#include <raylib.h>

namespace Client {

inline void set_shader_float(Shader shader, int location, float value) {
    SetShaderValue(shader, location, &value, SHADER_UNIFORM_FLOAT);
}

inline void set_shader_vec2(Shader shader, int location, float x, float y) {
    const float v[2] = {x, y};
    SetShaderValue(shader, location, v, SHADER_UNIFORM_VEC2);
}

}  // namespace Client
