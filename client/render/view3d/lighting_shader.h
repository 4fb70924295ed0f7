#pragma once

// The one shader program that lights every model of the 3-D view, as GLSL 330 text for
// LoadShaderFromMemory.
//
// Vertex inputs and the matrices are raylib's (vertexPosition, vertexTexCoord, vertexNormal,
// vertexColor; mvp, matModel, matNormal), and so are texture0 and colDiffuse, the draw's tint.
// The view's own uniforms:
//   uvScale (vec2)            texture repeats across the drawn unit mesh, so cells keep their
//                             world size however far a model is stretched
//   sunPos, sunColor, ambient (vec3)  sun position in the world and the two lights
//   worldUV (float)           above 0.5: a building block; its tops are plain grey and its
//                             facades take texture coordinates from the world position
//   uvOrigin, uvDensity (vec3)  the building's corner at its ground line, and texture repeats
//                             per world unit along x, y and z
//   gem (float)               above 0.5: a translucent faceted jewel with a glint and a rim
//   camPos, fogColor (vec3), fogStart, fogEnd (float)  linear distance fog

namespace Client {

extern const char* const LIGHTING_VERTEX_SHADER;
extern const char* const LIGHTING_FRAGMENT_SHADER;

}  // namespace Client
