/*
 * Plans each camera's frame and hands the result to the back end's virtual draw calls. Render
 * takes the cameras by depth, gathers lights, fits the shadow volume, fills the camera and caster
 * lists in one index walk, then calls DrawShadows before DrawCamera. The two lists and the shadow
 * pass are members reused by the next camera, so a back end has to consume them during those
 * calls. Live renderers are also kept in a process-wide list, through which freed meshes and
 * textures are announced.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
// Kept for the whole process: meshes freed by static destructors at exit
// still call ForgetMesh.
std::vector<Renderer*>& Live() {
  static auto* live = new std::vector<Renderer*>();
  return *live;
}
Renderer* g_main = nullptr;

// How far behind the shadow volume (towards the sun) casters still count.
constexpr float kCasterReach = 100.f;
}  // namespace

Renderer::Renderer() { Live().push_back(this); }

// Leaving both the list and g_main here means that neither ForgetMesh nor Main can reach a
// destroyed renderer.
Renderer::~Renderer() {
  std::erase(Live(), this);
  if (g_main == this) g_main = nullptr;
}

Renderer& Renderer::Main() {
  if (g_main) return *g_main;
  static auto* fallback = new NullRenderer();
  return *fallback;
}

void Renderer::SetMain(Renderer* renderer) { g_main = renderer; }

void Renderer::ForgetMesh(uint64_t id) {
  for (Renderer* r : Live()) r->OnMeshForgotten(id);
}

void Renderer::ForgetTexture(uint64_t id) {
  for (Renderer* r : Live()) r->OnTextureForgotten(id);
}

namespace {
SceneLights CollectLights(const RenderWorld& world, const RenderSettings& s, const Vec3& eye) {
  SceneLights out;
  float ai = std::max(s.ambient_intensity, 0.f);
  out.ambient = Color{s.ambient_light.r * ai, s.ambient_light.g * ai, s.ambient_light.b * ai, 1.f};
  if (Light* sun = world.GetSun()) {
    float k = std::max(sun->intensity, 0.f);
    out.has_sun = true;
    out.sun_direction = -sun->transform()->forward();
    out.sun_color = Color{sun->color.r * k, sun->color.g * k, sun->color.b * k, 1.f};
  }
  std::vector<std::pair<float, const Light*>> points;
  for (const Light* l : world.lights())
    if (l->light_type == LightType::Point && l->intensity > 0.f && l->range > 0.f)
      points.emplace_back(SqrMagnitude(l->transform()->position() - eye), l);
  // Nearest to the camera first; equal distances keep enable order, so the choice of lights does
  // not depend on how the sort breaks ties. With six point lights in the scene, the nearest four
  // are kept.
  std::stable_sort(points.begin(), points.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [d, l] : points) {
    if (out.point_count == SceneLights::kMaxPointLights) break;
    out.point_position_range[out.point_count] = Vec4(l->transform()->position(), l->range);
    out.point_color[out.point_count] = l->color * l->intensity;
    ++out.point_count;
  }
  return out;
}
}  // namespace

void Renderer::Render(Scene* scene, int width, int height) {
  stats_ = {};
  BeginFrame(width, height);
  RenderWorld* world = RenderWorld::Of(scene);
  std::vector<Camera*> cameras;
  if (world) {
    // Sorting a copy leaves the world's own list in enable order, which also decides between
    // cameras of equal depth.
    cameras = world->cameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  }
  // A null world leaves this list empty too, so world is not null below.
  if (cameras.empty()) {
    ClearTarget(Color::Black());
    return;
  }
  const RenderSettings& settings = world->settings;
  Light* sun = world->GetSun();
  for (Camera* cam : cameras) {
    CameraPass pass;
    pass.camera = cam;
    pass.viewport = cam->PixelRectFor(width, height);
    // Skips views under a pixel, which also keeps the aspect division away from a zero height.
    if (pass.viewport.width < 1.f || pass.viewport.height < 1.f) continue;
    float aspect = pass.viewport.width / pass.viewport.height;
    pass.view = cam->world_to_camera_matrix();
    pass.proj = cam->ProjectionMatrix(aspect);
    pass.view_proj = pass.proj * pass.view;
    pass.position = cam->transform()->position();
    pass.clear = cam->clear_flags;
    pass.background = cam->background_color;
    pass.settings = &settings;
    pass.lights = CollectLights(*world, settings, pass.position);

    // Cleared for each camera, since shadow_ still holds the previous one's state and
    // PrepareShadows may return early without enabling it.
    shadow_.enabled = false;
    if (sun && sun->shadows != LightShadows::None && sun->shadow_strength > 0.f && settings.shadow_distance > 0.f)
      PrepareShadows(*cam, aspect, *sun, settings);
    // One walk of the index fills the camera's list and the shadow casters'.
    const Frustum view = Frustum::FromMatrix(pass.view_proj);
    const Frustum light = Frustum::FromMatrix(shadow_.view_proj);
    RenderIndex::Pass passes[2] = {{&view, &list_, false, pass.position, cam->culling_mask},
                                   {&light, &shadow_.casters, true, Vec3(0.f), -1}};
    // Without shadows only the first pass is planned, so the light frustum, built from whatever
    // matrix shadow_ last held, is not used.
    world->index().Plan(passes, shadow_.enabled ? 2 : 1);
    if (shadow_.enabled) {
      DrawShadows(shadow_);
      stats_.shadow_casters += shadow_.casters.visible;
    }
    pass.shadow = &shadow_;
    pass.list = &list_;

    ++stats_.cameras;
    stats_.visible_renderers += list_.visible;
    stats_.culled_renderers += list_.culled;
    stats_.instances += list_.instance_count();
    stats_.triangles += list_.triangle_count();
    DrawCamera(pass);
  }
}

void Renderer::PrepareShadows(const Camera& cam, float aspect, const Light& sun, const RenderSettings& settings) {
  const Transform* t = cam.transform();
  const float near = std::max(cam.near_clip_plane, 1e-3f);
  const float far = std::min(cam.far_clip_plane, settings.shadow_distance);
  // Nothing to shadow when the shadow distance ends before the near plane; the pass stays
  // disabled.
  if (far <= near) return;

  // The sphere around the part of the view that gets shadows: its size does
  // not change as the camera turns, so the shadows do not swim.
  const Vec3 p = t->position(), f = t->forward(), u = t->up(), r = t->right();
  const float tan_half = std::tan(std::clamp(cam.field_of_view, 0.01f, 179.f) * 0.5f * kDeg2Rad);
  Vec3 corners[8];
  int n = 0;
  // Corners of the shadowed slice in world space. With a 90 degree field of view, d = 10 and
  // aspect 2, tan_half is 1, so hh is 10 and hw is 20. An orthographic view has the same extent at
  // both depths.
  for (float d : {near, far}) {
    float hh = cam.orthographic ? cam.orthographic_size : d * tan_half;
    float hw = hh * aspect;
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) corners[n++] = p + f * d + r * (hw * sx) + u * (hh * sy);
  }
  Vec3 center(0.f);
  for (const Vec3& c : corners) center += c / 8.f;
  float radius = 0.f;
  for (const Vec3& c : corners) radius = std::max(radius, Distance(c, center));
  // Rounding up to a sixteenth absorbs small float differences between frames that would change
  // the texel size: 10.01 becomes 161 / 16 = 10.0625.
  radius = std::ceil(radius * 16.f) / 16.f;

  const int resolution = std::clamp(settings.shadow_resolution, 256, 8192);
  const float texel = 2.f * radius / static_cast<float>(resolution);
  const Mat4 rot = glm::mat4_cast(sun.transform()->rotation());
  // Move the volume in whole texels only, so edges do not crawl as the camera moves.
  Vec3 ls = Vec3(glm::transpose(rot) * Vec4(center, 1.f));
  // In light space x and y run along the shadow map. With radius 32 and resolution 2048 a texel is
  // 0.03125, so x = 1.04 snaps to 33 texels, 1.03125. Depth is left alone because it does not
  // shift the texel grid.
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  center = Vec3(rot * Vec4(ls, 1.f));

  const Mat4 view = glm::inverse(glm::translate(Mat4(1.f), center) * rot);
  // The near plane is pulled back towards the sun so casters outside the sphere can still shade
  // it: radius 32 gives depths from -132 to 32.
  const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - kCasterReach, radius);
  shadow_.view_proj = proj * view;
  shadow_.strength = std::clamp(sun.shadow_strength, 0.f, 1.f);
  shadow_.soft = sun.shadows == LightShadows::Soft;
  // The bias is measured in texels, so the world offset grows with coarser maps: a bias of 2 at
  // texel 0.03125 gives 0.0625.
  shadow_.normal_offset = std::max(sun.shadow_bias, 0.f) * texel;
  shadow_.resolution = resolution;
  shadow_.enabled = true;
}

void Renderer::RenderGui(const ImDrawData* data) {
  if (data) DrawGui(*data);
}

}  // namespace engine
