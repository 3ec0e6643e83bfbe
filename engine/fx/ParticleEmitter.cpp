/*
 * Spawns, moves and retires the particles of one emitter. While enabled it is registered with the
 * scene's ParticleSystem, which calls Simulate; that turns the rate into whole particles through
 * Emit, then ages and moves everything alive. Play, Emit and Simulate all reach Spawn through
 * Emit, so max_particles holds for each of them. The random draws come from rng_, which Seed must
 * set before the first spawn.
 */
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {

KESTRIN_REFLECT_IMPL(ParticleEmitter)

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::~ParticleEmitter() {
  if (system_) system_->Remove(this);
}

void ParticleEmitter::Awake() {
  if (play_on_awake) Play();
}

void ParticleEmitter::OnEnable() {
  system_ = ParticleSystem::Of(scene());
  if (system_) system_->Add(this);
}

void ParticleEmitter::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
  // An emitter switched off (a fire put out) takes its particles with it.
  particles_.clear();
}

void ParticleEmitter::Seed(bool restart) {
  // A set seed starts over on every Play, so each play looks the same; an
  // emitter without one takes the scene's next seed once.
  if (seed != 0) {
    if (!seeded_ || restart) rng_ = kit::KitRandom(static_cast<uint32_t>(seed));
  } else if (!seeded_) {
    // system_ is null until OnEnable, and Play may be called before that, so the scene is asked
    // directly.
    ParticleSystem* s = system_ ? system_ : ParticleSystem::Of(scene());
    rng_ = kit::KitRandom(s ? s->NextSeed() : 1u);
  }
  seeded_ = true;
}

void ParticleEmitter::Play() {
  Seed(true);
  // With neither loop nor a duration the burst is everything, and the emitter counts as alive only
  // through its particles.
  playing_ = loop || duration > 0.f;
  play_time_ = 0.f;
  carry_ = 0.f;
  Emit(burst);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() {
  playing_ = false;
  particles_.clear();
}

Vec3 ParticleEmitter::EmitOrigin() const {
  if (follow_camera)
    if (const Camera* cam = Camera::main()) {
      const Transform* t = cam->transform();
      Vec3 ahead = t->forward();
      ahead.y = 0.f;
      ahead = SafeNormalize(ahead);
      Vec3 at = t->position() + ahead * follow_ahead;
      at.y = transform()->position().y + follow_height;
      return at;
    }
  return transform()->position();
}

void ParticleEmitter::Emit(int count) {
  if (count <= 0) return;
  Seed(false);
  const Mat4& frame = transform()->local_to_world();
  const Vec3 origin = EmitOrigin();
  // With 490 alive of 500, Emit(30) spawns 10; the other 20 are dropped, not owed.
  const int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
  for (int i = 0; i < std::min(count, room); ++i) Spawn(frame, origin);
}

void ParticleEmitter::Spawn(const Mat4& frame, const Vec3& origin) {
  Particle q;
  Vec3 start = offset;
  // A box wins over the ball. The cube root spreads starts evenly through the ball's volume; a
  // plain uniform radius would crowd them at the centre.
  if (box != vec3::zero)
    start += Vec3(rng_.Range(-box.x, box.x), rng_.Range(-box.y, box.y), rng_.Range(-box.z, box.z));
  else if (shape_radius > 0.f)
    start += rng_.OnSphere() * (shape_radius * std::cbrt(rng_.Value()));
  // The zero w leaves out the frame's translation; origin supplies the position, which may be the
  // point ahead of the camera.
  q.position = origin + Vec3(frame * Vec4(start, 0.f));

  // A direction inside the cone around `direction`, in the emitter's frame.
  Vec3 axis = SafeNormalize(Vec3(frame * Vec4(direction, 0.f)));
  if (axis == vec3::zero) axis = vec3::up;
  const float cone = std::clamp(spread, 0.f, 180.f) * kDeg2Rad;
  // Drawing the cosine uniformly covers the cone's cap evenly. A spread of 180 gives cosines from
  // 1 to -1, the whole sphere.
  const float cos_t = 1.f - rng_.Value() * (1.f - std::cos(cone));
  const float sin_t = std::sqrt(std::max(0.f, 1.f - cos_t * cos_t));
  const float phi = rng_.Range(0.f, 6.2831853f);
  // A nearly vertical axis has almost no cross product with up, so a fixed side vector replaces
  // it.
  const Vec3 side = std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, vec3::up)) : vec3::right;
  const Vec3 other = glm::cross(axis, side);
  const Vec3 dir = axis * cos_t + (side * std::cos(phi) + other * std::sin(phi)) * sin_t;

  q.velocity = dir * rng_.Range(speed.x, speed.y);
  q.life = std::max(rng_.Range(lifetime.x, lifetime.y), 1e-3f);
  q.size = rng_.Range(size.x, size.y);
  q.spin = rng_.Range(spin.x, spin.y);
  q.angle = spin.x != 0.f || spin.y != 0.f ? rng_.Range(0.f, 360.f) : 0.f;
  q.color = colors.empty() ? Color::White() : colors[static_cast<size_t>(rng_.Range(0, static_cast<int>(colors.size())))];
  particles_.push_back(q);
  ++emitted_;
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.f) return;
  if (playing_) {
    play_time_ += dt;
    if (rate > 0.f) {
      // The last part of the frame past the end of `duration` emits nothing.
      const float active = loop ? dt : std::max(0.f, dt - std::max(0.f, play_time_ - duration));
      // At rate 10 and dt 0.016, carry_ reaches 1.12 on the seventh frame: one particle is emitted
      // and 0.12 stays owed.
      carry_ += rate * active;
      const int n = static_cast<int>(carry_);
      carry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (!loop && play_time_ >= duration) playing_ = false;
  }

  const float ground = transform()->position().y + floor_offset;
  // Drag 2 at dt 0.02 keeps 0.96 of the velocity. The floor at 0 stops a large drag from reversing
  // it.
  const float keep = drag > 0.f ? std::max(0.f, 1.f - drag * dt) : 1.f;
  // Survivors are packed towards the front in their old order; live never passes i, so no unread
  // particle is overwritten.
  size_t live = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& q = particles_[i];
    q.age += dt;
    if (q.age >= q.life) continue;
    if (!q.resting) {
      q.velocity.y -= gravity * dt;
      q.velocity *= keep;
      q.position += q.velocity * dt;
      q.angle += q.spin * dt;
      if (floor && q.position.y <= ground) {
        q.position.y = ground;
        q.velocity = Vec3(0.f);
        q.resting = true;
      }
    }
    particles_[live++] = q;
  }
  particles_.resize(live);
}

}  // namespace engine
