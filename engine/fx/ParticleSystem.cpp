/*
 * Steps the registered emitters once a frame and rebuilds their particles as quads, batched by
 * material. Step simulates every emitter, removes finished one-shot objects, takes the view's axes
 * and hands them to BuildMeshes. That fills each batch's buffers from the emitters and then
 * uploads them to the batch's mesh. Batches stay in the map once made, so a material that falls
 * silent can be cleared and later used again.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

ParticleSystem* ParticleSystem::Of(Scene* scene) {
  if (!scene) return nullptr;
  ParticleSystem* s = scene->GetOrAddSystem<ParticleSystem>();
  // BatchOf needs this scene to create its objects; a batch without one has no mesh and is skipped
  // at upload.
  s->scene_ = scene;
  return s;
}

void ParticleSystem::Add(ParticleEmitter* e) {
  // The search keeps an emitter added twice from being stepped and drawn twice.
  if (std::find(emitters_.begin(), emitters_.end(), e) == emitters_.end()) emitters_.push_back(e);
}

void ParticleSystem::Remove(ParticleEmitter* e) { std::erase(emitters_, e); }

size_t ParticleSystem::particle_count() const {
  size_t n = 0;
  for (const ParticleEmitter* e : emitters_) n += e->particle_count();
  return n;
}

const Mesh* ParticleSystem::MeshOf(const Material* material) const {
  auto it = batches_.find(material);
  return it == batches_.end() ? nullptr : it->second.mesh.get();
}

// Scaled time: at time_scale 0 particles stand still, but the quads are still rebuilt to face a
// moving camera.
void ParticleSystem::FrameEnd() { Step(Time::delta_time, Camera::main()); }

void ParticleSystem::Step(float dt, const Camera* view) {
  // By index and on a copy: a finished one-shot effect destroys its object.
  const std::vector<ParticleEmitter*> list = emitters_;
  for (ParticleEmitter* e : list) e->Simulate(dt);
  for (ParticleEmitter* e : list) {
    if (!e->destroy_when_done || e->IsAlive()) continue;
    GameObject* go = e->gameObject();
    bool done = true;
    // A flash and its smoke on one object leave together: the object goes only when none of its
    // emitters is alive.
    for (ParticleEmitter* other : go->GetComponents<ParticleEmitter>()) done = done && !other->IsAlive();
    if (done) Destroy(go);
  }
  Vec3 right = vec3::right, up = vec3::up, eye(0.f);
  if (view) {
    right = view->transform()->right();
    up = view->transform()->up();
    eye = view->transform()->position();
  }
  BuildMeshes(right, up, eye, scene_);
}

ParticleSystem::Batch& ParticleSystem::BatchOf(Material* material, Scene* scene) {
  Batch& b = batches_[material];
  if (!b.object && scene) {
    GameObject* go = scene->CreateObject("Particles");
    b.mesh = std::make_shared<Mesh>("particles");
    go->AddComponent<MeshFilter>()->SetMesh(b.mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material);
    r->cast_shadows = false;
    r->receive_shadows = false;
    b.object = go;
  }
  return b;
}

void ParticleSystem::BuildMeshes(const Vec3& right, const Vec3& up, const Vec3& eye, Scene* scene) {
  for (auto& [material, b] : batches_) {
    b.p.clear();
    b.n.clear();
    b.uv.clear();
    b.c.clear();
    b.idx.clear();
  }
  for (ParticleEmitter* e : emitters_) {
    if (!e->material || e->particles().empty()) continue;
    Batch& out = BatchOf(e->material, scene);
    for (const Particle& q : e->particles()) {
      const float t = q.life > 0.f ? std::clamp(q.age / q.life, 0.f, 1.f) : 1.f;
      // Half the side length. Size 0.1 with size_end 3 at half its life gives 0.1 * 2 * 0.5 = 0.1,
      // a quad 0.2 across.
      const float s = q.size * (1.f + (e->size_end - 1.f) * t) * 0.5f;
      if (s <= 0.f) continue;
      Color col = Color::Lerp(e->color_start, e->color_end, t) * q.color;
      Vec3 ax = right, ay = up;
      if (e->stretch > 0.f && !q.resting) {
        // A streak: long along the velocity as seen on screen, thin across.
        const Vec3 to_eye = SafeNormalize(eye - q.position);
        // Motion straight towards or away from the eye adds no length; below the threshold the
        // particle stays a plain quad.
        const Vec3 along = ProjectOnPlane(q.velocity, to_eye);
        const float len = Magnitude(along);
        if (len > 1e-4f) {
          ay = along / len;
          ax = SafeNormalize(glm::cross(to_eye, ay));  // keeps the quad facing the camera
          // The streak is the size plus len * stretch long: size 0.1, speed 4 and stretch 0.05
          // give a factor of 3, so 0.3.
          ay *= 1.f + len * e->stretch / std::max(s * 2.f, 1e-4f);
        }
      } else if (q.angle != 0.f) {
        const float a = q.angle * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        ax = right * cs + up * sn;
        ay = up * cs - right * sn;
      }
      ax *= s;
      ay *= s;
      // Taken before the corners are appended, so the six indices point at this quad's own four
      // vertices.
      const uint32_t base = static_cast<uint32_t>(out.p.size());
      out.p.insert(out.p.end(), {q.position - ax - ay, q.position - ax + ay, q.position + ax + ay, q.position + ax - ay});
      const Vec3 normal = SafeNormalize(glm::cross(ay, ax));
      out.n.insert(out.n.end(), {normal, normal, normal, normal});
      out.uv.insert(out.uv.end(), {Vec2(0.f, 0.f), Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f)});
      out.c.insert(out.c.end(), {col, col, col, col});
      out.idx.insert(out.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  for (auto& [material, b] : batches_) {
    if (!b.mesh) continue;
    // had_particles makes an emptied mesh get cleared once, not on every idle frame.
    if (b.idx.empty()) {
      // Materials whose particles are all gone draw nothing.
      if (b.had_particles) b.mesh->Clear();
      b.had_particles = false;
      continue;
    }
    b.mesh->Clear();
    b.mesh->SetVertices(b.p);
    b.mesh->SetNormals(b.n);
    b.mesh->SetUVs(b.uv);
    b.mesh->SetColors(b.c);
    b.mesh->SetTriangles(b.idx);
    b.had_particles = true;
  }
}

}  // namespace engine
