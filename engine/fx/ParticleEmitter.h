#pragma once
// Emits billboard particles: a burst when it plays and a steady rate while
// it emits, each particle with a lifetime, a start velocity in a cone
// around `direction`, gravity and drag, and a size and colour that run from
// their start to their end values over its life. Particles live in world
// space; the scene's ParticleSystem moves them after the frame's updates
// and draws every emitter of one material as one mesh, so a material costs
// one draw call however many emitters use it.
//
// As content, on an object of a template:
//
//   {"type": "ParticleEmitter", "material": "fx_chips", "burst": 10,
//    "lifetime": [0.6, 1.0], "speed": [2, 4], "spread": 50, "gravity": 9.8,
//    "size": [0.06, 0.1], "color_start": "#c08a55", "destroy_when_done": true}
//
// `follow_camera` keeps the emitter over the point the main camera looks at
// (rain that falls wherever the player is). Each emitter draws from its own
// seeded generator, never from the game's shared one: effects cannot change
// a game's random draws, and the same seed gives the same particles.

#include <cstdint>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/kit/KitRandom.h"
#include "engine/scene/Component.h"

namespace engine {

class Material;
class ParticleSystem;

struct Particle {
  Vec3 position{0.f};
  Vec3 velocity{0.f};
  float age = 0.f;
  float life = 1.f;
  float size = 0.1f;
  float angle = 0.f;  // degrees about the view axis
  float spin = 0.f;   // degrees per second
  Color color = Color::White();
  bool resting = false;  // lying on the floor
};

class ParticleEmitter : public Component {
  KESTRIN_REFLECT(ParticleEmitter)

 public:
  Material* material = nullptr;
  bool play_on_awake = true;
  bool loop = false;           // emit at `rate` for as long as it plays
  float duration = 0.f;        // seconds of emission at `rate` when not looping
  float rate = 0.f;            // particles per second
  int burst = 0;               // at once when it starts playing
  int max_particles = 500;
  Vec2 lifetime{1.f, 1.f};     // seconds, min and max
  Vec2 speed{1.f, 1.f};
  Vec3 direction{0.f, 1.f, 0.f};  // in the emitter's space
  float spread = 30.f;         // half-angle of the cone, degrees
  Vec3 offset{0.f};            // where they start, in the emitter's space
  float shape_radius = 0.f;    // particles start in a ball of this radius...
  Vec3 box{0.f};               // ...or, when not zero, in a box of these half-extents
  float gravity = 0.f;         // m/s² down (negative rises, like smoke)
  float drag = 0.f;            // share of the velocity lost per second
  Vec2 size{0.1f, 0.1f};       // start size, min and max
  float size_end = 1.f;        // size at the end of life, times the start size
  Color color_start = Color::White();
  Color color_end = Color::White();
  std::vector<Color> colors;   // when given, a random one of these starts each particle
  Vec2 spin{0.f, 0.f};         // degrees per second, min and max (either sign)
  float stretch = 0.f;         // > 0: streaks along the velocity, this many seconds long
  bool floor = false;          // particles stop on the emitter's ground level
  float floor_offset = 0.f;    // that level, relative to where the emitter stands
  bool follow_camera = false;
  float follow_ahead = 12.f;   // how far in front of the camera the followed point is
  float follow_height = 0.f;   // and how far above it
  bool destroy_when_done = false;  // a one-shot effect removes its object once all its emitters are done
  int seed = 0;                // each Play starts it over; 0: the next of the scene's seeds, once

  template <class V>
  void Fields(V& v) {
    v("material", material);
    v("play_on_awake", play_on_awake);
    v("loop", loop);
    v("duration", duration);
    v("rate", rate);
    v("burst", burst);
    v("max_particles", max_particles);
    v("lifetime", lifetime);
    v("speed", speed);
    v("direction", direction);
    v("spread", spread);
    v("offset", offset);
    v("shape_radius", shape_radius);
    v("box", box);
    v("gravity", gravity);
    v("drag", drag);
    v("size", size);
    v("size_end", size_end);
    v("color_start", color_start);
    v("color_end", color_end);
    v("colors", colors);
    v("spin", spin);
    v("stretch", stretch);
    v("floor", floor);
    v("floor_offset", floor_offset);
    v("follow_camera", follow_camera);
    v("follow_ahead", follow_ahead);
    v("follow_height", follow_height);
    v("destroy_when_done", destroy_when_done);
    v("seed", seed);
  }

  ParticleEmitter();
  ~ParticleEmitter() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts emitting: the burst now, then the rate for `duration` (or on).
  void Play();
  // No new particles; those alive finish their lives.
  void Stop();
  // Stops and removes every particle at once.
  void Clear();
  // `count` particles now, whether playing or not (up to max_particles).
  void Emit(int count);

  bool is_playing() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  size_t particle_count() const { return particles_.size(); }
  uint64_t emitted_total() const { return emitted_; }

  // One step of `dt` seconds: emission, then motion and ageing. The system
  // calls it once a frame; tests may call it directly.
  void Simulate(float dt);

 private:
  void Seed(bool restart);
  void Spawn(const Mat4& frame, const Vec3& origin);
  Vec3 EmitOrigin() const;

  std::vector<Particle> particles_;
  kit::KitRandom rng_{1};
  bool seeded_ = false;
  bool playing_ = false;
  float play_time_ = 0.f;
  float carry_ = 0.f;  // the fraction of a particle owed by the rate
  uint64_t emitted_ = 0;
  ParticleSystem* system_ = nullptr;
};

}  // namespace engine
