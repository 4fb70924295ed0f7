/*
 * Holds the lighting program's two GLSL 330 sources as raw string literals, so they are ready
 * before any file is read. The vertex stage hands the world-space position and normal to the
 * fragment stage, which lights, textures and fogs each fragment in one of three ways: gem,
 * building block, or plain model. Both strings must agree on the names of the four varyings they
 * share.
 */
#include "client/render/view3d/lighting_shader.h"

namespace Client {

// Texture coordinates are multiplied by uvScale before interpolation. The normal goes through
// matNormal with w = 0, so the model's translation never shifts it. fragPosition is in world
// space, and the sun, camera and fog distances are all measured from it.
const char* const LIGHTING_VERTEX_SHADER = R"(#version 330
in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;
in vec4 vertexColor;

uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;
uniform vec2 uvScale;

out vec2 fragTexCoord;
out vec4 fragColor;
out vec3 fragNormal;
out vec3 fragPosition;

void main()
{
    fragTexCoord = vertexTexCoord * uvScale;
    fragColor = vertexColor;
    fragNormal = normalize((matNormal * vec4(vertexNormal, 0.0)).xyz);
    fragPosition = (matModel * vec4(vertexPosition, 1.0)).xyz;
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
)";

// Diffuse light is ambient plus sunColor times the clamped cosine toward sunPos, a point light
// rather than a direction. Gems add a Blinn-Phong glint (exponent 48) and a cubed rim term, and
// both also raise alpha. Building blocks paint near-horizontal faces grey and project facades onto
// the x or z axis, whichever the normal faces more. Fog is linear: with fogStart 100, fogEnd 300
// and a fragment 200 away, f = 0.5 and the colour is half fog; alpha is never fogged.
const char* const LIGHTING_FRAGMENT_SHADER = R"(#version 330
in vec2 fragTexCoord;
in vec4 fragColor;
in vec3 fragNormal;
in vec3 fragPosition;

uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform vec3 sunPos;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform float worldUV;
uniform vec3 uvOrigin;
uniform vec3 uvDensity;
uniform float gem;
uniform vec3 camPos;
uniform vec3 fogColor;
uniform float fogStart;
uniform float fogEnd;

const vec3 WALL_GREY = vec3(0.36, 0.38, 0.44);

out vec4 finalColor;

void main()
{
    vec3 n = normalize(fragNormal);
    vec3 L = normalize(sunPos - fragPosition);
    float ndl = max(dot(n, L), 0.0);
    vec3 light = ambient + sunColor * ndl;

    vec3 colour;
    float alpha;
    if (gem > 0.5) {
        vec3 albedo = colDiffuse.rgb * fragColor.rgb;
        vec3 V = normalize(camPos - fragPosition);
        vec3 H = normalize(L + V);
        float specular = pow(max(dot(n, H), 0.0), 48.0);
        float fres = pow(1.0 - max(dot(n, V), 0.0), 3.0);
        colour = albedo * light + sunColor * (1.6 * specular + 0.6 * fres);
        alpha = clamp(colDiffuse.a * fragColor.a + 0.8 * specular + 0.3 * fres, 0.0, 1.0);
    } else {
        vec3 rel = fragPosition - uvOrigin;
        vec4 base;
        if (worldUV > 0.5 && abs(n.y) > 0.5) {
            base = vec4(WALL_GREY, 1.0);
        } else {
            vec2 uv = fragTexCoord;
            if (worldUV > 0.5) {
                if (abs(n.z) >= abs(n.x)) {
                    uv = vec2(rel.x * uvDensity.x, rel.y * uvDensity.y);
                } else {
                    uv = vec2(rel.z * uvDensity.z, rel.y * uvDensity.y);
                }
            }
            base = texture(texture0, uv) * colDiffuse * fragColor;
        }
        colour = base.rgb * light;
        alpha = base.a;
    }

    float f = clamp((distance(fragPosition, camPos) - fogStart) / (fogEnd - fogStart), 0.0, 1.0);
    finalColor = vec4(mix(colour, fogColor, f), alpha);
}
)";

}  // namespace Client
