#pragma once
// Draws a scene's cameras. The planning (culling, sorting, batching, the
// sun's shadow volume, the lights) is shared; a back end only executes it:
// GlRenderer with OpenGL, NullRenderer (tests, headless runs) by counting.
// Nothing in the scene API depends on which back end is active.
//
// Per camera, in increasing camera depth: the sun's shadow map, the opaque
// batches, then the transparent ones back to front. The 2D overlay (Dear
// ImGui draw data) goes last, over everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderList.h"

struct ImDrawData;

namespace engine {

class Light;
class Scene;
struct RenderSettings;

struct FrameStats {
  int cameras = 0;
  int draw_calls = 0;         // everything below together
  int scene_draw_calls = 0;   // camera passes
  int shadow_draw_calls = 0;  // shadow map
  int gui_draw_calls = 0;     // overlay
  int visible_renderers = 0;
  int culled_renderers = 0;
  int shadow_casters = 0;
  uint64_t instances = 0;
  uint64_t triangles = 0;
};

struct SceneLights {
  bool has_sun = false;
  Vec3 sun_direction{0.f, 1.f, 0.f};  // towards the sun
  Color sun_color = Color::Black();   // colour x intensity
  Color ambient = Color::Black();     // ambient light x intensity
  static constexpr int kMaxPointLights = 4;
  int point_count = 0;
  Vec4 point_position_range[kMaxPointLights];
  Color point_color[kMaxPointLights];
};

struct ShadowPass {
  bool enabled = false;
  Mat4 view_proj{1.f};
  float strength = 1.f;
  bool soft = true;
  float normal_offset = 0.f;  // world units
  int resolution = 2048;
  RenderList casters;
};

struct CameraPass {
  const Camera* camera = nullptr;
  Rect viewport;  // pixels of the target, from its lower-left corner
  Mat4 view{1.f}, proj{1.f}, view_proj{1.f};
  Vec3 position{0.f};
  ClearFlags clear = ClearFlags::SolidColor;
  Color background;
  const RenderSettings* settings = nullptr;
  SceneLights lights;
  const ShadowPass* shadow = nullptr;
  const RenderList* list = nullptr;
};

class Renderer {
 public:
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer the game draws with: a null one unless another was set.
  static Renderer& Main();
  static void SetMain(Renderer* renderer);  // null: back to the null renderer

  virtual bool IsNull() const { return false; }

  // Every enabled camera of the scene into a target of this many pixels;
  // without a camera the target is cleared to black.
  void Render(Scene* scene, int width, int height);
  // The overlay, on top of what Render drew.
  void RenderGui(const ImDrawData* data);
  // The last frame, top row first and opaque; false without pixels.
  virtual bool ReadPixels(PixelImage& out) { return false; }

  // Counts of the last Render and RenderGui.
  const FrameStats& stats() const { return stats_; }

  // Meshes and textures say so when they go away, so GPU copies are freed.
  static void ForgetMesh(uint64_t id);
  static void ForgetTexture(uint64_t id);

 protected:
  Renderer();
  virtual void BeginFrame(int width, int height) {}
  virtual void ClearTarget(const Color& color) {}
  virtual void DrawShadows(const ShadowPass& pass) = 0;
  virtual void DrawCamera(const CameraPass& pass) = 0;
  virtual void DrawGui(const ImDrawData& data) = 0;
  virtual void OnMeshForgotten(uint64_t id) {}
  virtual void OnTextureForgotten(uint64_t id) {}

  FrameStats stats_;

 private:
  // The sun's shadow volume around the camera's view; its casters are
  // gathered with the camera's list.
  void PrepareShadows(const Camera& camera, float aspect, const Light& sun, const RenderSettings& settings);
  RenderList list_;
  ShadowPass shadow_;
};

}  // namespace engine
