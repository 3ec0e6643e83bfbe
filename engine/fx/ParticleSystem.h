#pragma once
// The scene's particles: after every update of a frame it steps every
// enabled ParticleEmitter, then turns the live particles into camera-facing
// quads, one mesh per material, drawn by a renderer of its own (so the GL
// and null renderers see an ordinary batch: one draw call per material).

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

class Camera;
class GameObject;
class Material;
class Mesh;
class ParticleEmitter;

class ParticleSystem : public SceneSystem {
 public:
  static ParticleSystem* Of(Scene* scene);  // null for a null scene

  void AfterUpdate() override {}
  void FrameEnd() override;

  // Steps every emitter by `dt` and rebuilds the meshes for `view` (the
  // main camera's frame when null); FrameEnd calls it with the frame time.
  void Step(float dt, const Camera* view);

  const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
  size_t particle_count() const;
  // The mesh the particles of a material are drawn with, or null.
  const Mesh* MeshOf(const Material* material) const;
  // A fresh seed for an emitter without one: the same sequence every run.
  uint32_t NextSeed() { return ++seed_counter_; }

 private:
  friend class ParticleEmitter;
  void Add(ParticleEmitter* e);
  void Remove(ParticleEmitter* e);

  struct Batch {
    Ref<GameObject> object;
    std::shared_ptr<Mesh> mesh;
    bool had_particles = false;
    // This frame's quads, built in buffers kept from frame to frame.
    std::vector<Vec3> p, n;
    std::vector<Vec2> uv;
    std::vector<Color> c;
    std::vector<uint32_t> idx;
  };
  Batch& BatchOf(Material* material, Scene* scene);
  void BuildMeshes(const Vec3& right, const Vec3& up, const Vec3& eye, Scene* scene);

  std::vector<ParticleEmitter*> emitters_;
  std::unordered_map<const Material*, Batch> batches_;
  uint32_t seed_counter_ = 0;
  Scene* scene_ = nullptr;
};

}  // namespace engine
