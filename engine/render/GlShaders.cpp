/*
 * Holds the GLSL for four jobs: lit meshes, depth-only shadow casters, the sky and the GUI. No
 * string has a #version line, so that line, the precision statements OpenGL ES wants and the
 * SKINNED, WATER and ALPHA_TEST defines must go in front before compiling. The lit and depth
 * vertex shaders read position, uv, model matrix and bones from the same locations, so one mesh
 * layout feeds both; the GUI gives locations 0 to 2 its own meaning. The lit vertex shader
 * projects each point with u_shadow_matrix, and the lit fragment shader compares the result with
 * the shadow map.
 */
#include "engine/render/GlShaders.h"

namespace engine::glsl {

// Skinned variants bend a vertex by up to four bones of the "Bones" block.
#define KESTRIN_SKIN_GLSL \
  "#ifdef SKINNED\n" \
  "layout(location = 9) in vec4 a_bones;\n" \
  "layout(location = 10) in vec4 a_weights;\n" \
  "layout(std140) uniform Bones { mat4 u_bones[128]; };\n" \
  "mat4 Skin() {\n" \
  "  return u_bones[int(a_bones.x)] * a_weights.x + u_bones[int(a_bones.y)] * a_weights.y +\n" \
  "         u_bones[int(a_bones.z)] * a_weights.z + u_bones[int(a_bones.w)] * a_weights.w;\n" \
  "}\n" \
  "#endif\n"

// Normals use the model matrix divided by each axis's squared scale: the
// inverse transpose of a rotation-and-scale matrix without inverting one.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 5) in vec4 a_model0;
layout(location = 6) in vec4 a_model1;
layout(location = 7) in vec4 a_model2;
layout(location = 8) in vec4 a_model3;
layout(location = 11) in vec4 a_tint;
)" KESTRIN_SKIN_GLSL R"(
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_normal_offset;
uniform float u_outline;
#ifdef WATER
uniform float u_time;
uniform vec3 u_wave;  // height, length, speed
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;

void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
#ifdef SKINNED
  model = model * Skin();
#endif
  vec4 world = model * vec4(a_position, 1.0);
#ifdef WATER
  // Two crossing swells in world space, so every water surface moves alike.
  float k = 6.2831853 / max(u_wave.y, 0.01);
  float t = u_time * u_wave.z;
  // Only upward, from 0 to twice the height: the surface never dips under its shore.
  world.y += u_wave.x * (1.6 + sin(dot(world.xz, vec2(0.8, 0.6)) * k + t) +
                         0.6 * sin(dot(world.xz, vec2(-0.45, 0.9)) * k * 1.7 + t * 1.3)) / 1.6;
#endif
  mat3 m = mat3(model);
  vec3 inv_sq = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 n = m * (a_normal * inv_sq);
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
  // An outline shell: the surface pushed out from the model's origin.
  // Vertices at one place move together, so a flat-shaded model's split
  // normals open no cracks.
  if (u_outline != 0.0) {
    vec3 out_dir = m * a_position;
    float out_len = length(out_dir);
    world.xyz += (out_len > 1e-6 ? out_dir / out_len : n) * u_outline;
  }
  v_world = world.xyz;
  v_normal = n;
  v_uv = a_uv;
  v_color = a_color * a_tint;
  v_shadow = u_shadow_matrix * vec4(world.xyz + n * u_shadow_normal_offset, 1.0);
  gl_Position = u_view_proj * world;
}
)";

// Shadow strength blends towards full sun: at 0.6 a fully shadowed point keeps 0.4 of it. Points
// outside the shadow map count as lit. A point light's w is its range and must not be zero; at
// half the range fall is 0.5, so a quarter of the light is left. Water takes its normal from
// screen derivatives because the waves move vertices without updating v_normal. In the fog f is
// the share of surface colour kept: linear from 10 to 50, a point 30 away gives 0.5.
// Premultiplying comes last so that alpha scales the fogged colour and includes the foam's
// opacity.
const char* const kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;

uniform sampler2D u_main_tex;
uniform float u_cutoff;
uniform int u_premultiply;
uniform int u_lit;

uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec3 u_point_color[4];

uniform int u_fog_mode;      // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 u_fog_params;   // start, end, density
uniform vec3 u_fog_color;
uniform vec3 u_camera_pos;

uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_strength;
uniform int u_shadow_soft;
uniform int u_receive_shadows;
uniform float u_shadow_texel;
#ifdef WATER
uniform float u_time;
uniform vec3 u_foam_color;
#endif

out vec4 o_color;

float SunVisibility() {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  if (u_shadow_soft == 0) return texture(u_shadow_map, p);
  // Nine filtered taps a texel apart: a 4 x 4 texel soft edge.
  float t = u_shadow_texel;
  float s = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) s += texture(u_shadow_map, vec3(p.xy + vec2(float(x), float(y)) * t, p.z));
  return s / 9.0;
}

void main() {
  vec4 albedo = texture(u_main_tex, v_uv) * v_color;
#ifdef ALPHA_TEST
  if (albedo.a < u_cutoff) discard;
#endif
  vec3 rgb = albedo.rgb;
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
#ifdef WATER
  // Facets from the moving surface itself, and a foam band that breathes.
  n = normalize(cross(dFdx(v_world), dFdy(v_world)));
  if (n.y < 0.0) n = -n;
  float foam = smoothstep(0.35, 0.65, v_uv.x * (0.75 + 0.25 * sin(v_uv.y * 9.0 - u_time * 1.7)));
#endif
  if (u_lit != 0) {
    float ndl = max(dot(n, u_sun_dir), 0.0);
    float visible = 1.0;
    if (u_receive_shadows != 0 && u_shadow_strength > 0.0 && ndl > 0.0)
      visible = mix(1.0, SunVisibility(), u_shadow_strength);
    vec3 light = u_ambient + u_sun_color * (ndl * visible);
    for (int i = 0; i < 4; ++i) {
      if (i >= u_point_count) break;
      vec3 d = u_point_pos[i].xyz - v_world;
      float dist = length(d);
      float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
      light += u_point_color[i] * (max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall);
    }
    rgb *= light;
#ifdef WATER
    vec3 h = normalize(u_sun_dir + normalize(u_camera_pos - v_world));
    rgb += u_sun_color * (pow(max(dot(n, h), 0.0), 60.0) * 0.5 * visible);
    rgb = mix(rgb, u_foam_color * light, foam);
#endif
  }
#ifdef WATER
  albedo.a = mix(albedo.a, 1.0, foam);
#endif
  if (u_fog_mode != 0) {
    float dist = length(v_world - u_camera_pos);
    float f;
    if (u_fog_mode == 1)
      f = (u_fog_params.y - dist) / max(u_fog_params.y - u_fog_params.x, 1e-4);
    else if (u_fog_mode == 2)
      f = exp(-u_fog_params.z * dist);
    else
      f = exp(-(u_fog_params.z * dist) * (u_fog_params.z * dist));
    rgb = mix(u_fog_color, rgb, clamp(f, 0.0, 1.0));
  }
  if (u_premultiply != 0) rgb *= albedo.a;
  o_color = vec4(rgb, albedo.a);
}
)";

// Builds the model matrix from the same four instance columns as the lit shader and applies Skin()
// on the same side, so a posed caster's shadow follows its drawn shape; change both together. The
// water swell and the outline push are not applied here, so depth comes from the plain mesh. Bone
// numbers index u_bones directly and must stay within 0 to 127. The uv is passed on in every
// variant, though only the ALPHA_TEST fragment reads it.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 5) in vec4 a_model0;
layout(location = 6) in vec4 a_model1;
layout(location = 7) in vec4 a_model2;
layout(location = 8) in vec4 a_model3;
)" KESTRIN_SKIN_GLSL R"(
uniform mat4 u_view_proj;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
#ifdef SKINNED
  model = model * Skin();
#endif
  gl_Position = u_view_proj * (model * vec4(a_position, 1.0));
}
)";

// Only cut-out casters look at their texture.
const char* const kDepthFragment = R"(
in vec2 v_uv;
uniform sampler2D u_main_tex;
uniform vec4 u_color;
uniform float u_cutoff;
void main() {
#ifdef ALPHA_TEST
  if (texture(u_main_tex, v_uv).a * u_color.a < u_cutoff) discard;
#endif
}
)";

// The sky: one triangle over the whole view, a gradient from the horizon to
// the zenith by the height of each pixel's view ray, the sun's (or moon's)
// disc with a glow, and stars when asked.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs from the pixel's near-plane point to its far-plane point, each divided by its
// own w. Rays below the horizon clamp to u_horizon; at a height of 0.5 the mix is already about
// 0.66 zenith. Stars depend on direction alone, so they hold still as the camera turns: about one
// cell in 400 passes the step, and they fade out towards the horizon. u_disc_dir must have unit
// length, as d is compared with u_disc_cos, the cosine of the disc's angular radius. The disc is
// mixed in last so that it covers glow and stars.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_disc_color;
uniform vec3 u_disc_dir;
uniform float u_disc_cos;
uniform float u_stars;
out vec4 o_color;
float Hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float h = clamp(dir.y, 0.0, 1.0);
  vec3 sky = mix(u_horizon, u_zenith, pow(h, 0.6));
  if (u_stars > 0.0) {
    vec3 cell = floor(dir * 180.0);
    float s = step(0.9975, Hash(cell)) * smoothstep(0.0, 0.1, dir.y);
    sky += vec3(s * u_stars * (0.6 + 0.4 * Hash(cell + 3.0)));
  }
  float d = dot(dir, u_disc_dir);
  sky += u_disc_color * (pow(max(d, 0.0), 48.0) * 0.35);
  sky = mix(sky, u_disc_color, smoothstep(u_disc_cos - 0.0015, u_disc_cos, d));
  o_color = vec4(sky, 1.0);
}
)";

// The depth of a flat panel is linear across the screen, so three plane coefficients give every
// pixel its exact depth and let the scene hide the panel. With a = 0.001, b = 0 and c = 0.2, a
// vertex at x = 300 gets z = 0.5. This z is in clip space, -1 to 1, and holds only while
// u_projection leaves w at 1.
const char* const kGuiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
uniform vec4 u_depth;  // world-space UI: depth = a x + b y + c over pixels, when w is 1
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = vec2(a_uv.x, 1.0 - a_uv.y);  // ImGui's v runs down the picture, meshes' up
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
  if (u_depth.w > 0.5) gl_Position.z = u_depth.x * a_position.x + u_depth.y * a_position.y + u_depth.z;
}
)";

// Tints the texture by the vertex colour, alpha included: 0.5 times 0.5 gives 0.25. No lighting,
// fog or premultiplying happens here, so the blend mode has to suit the alpha form of the incoming
// colours. v_uv arrives already flipped and must not be flipped again.
const char* const kGuiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = v_color * texture(u_texture, v_uv);
}
)";

}  // namespace engine::glsl
