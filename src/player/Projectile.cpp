/*
 * Moves a shot each frame, first along a blend from curve_dir to dir, then along dir as gravity
 * bends it. The trigger callback passes the damage to a Destructible and removes the object;
 * without a hit, the timer removes it after duration.
 */
#include "player/Projectile.h"

#include <algorithm>

#include "core/TheGame.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "render/TheAudio.h"
#include "world/Destructible.h"

namespace Kestrin {

using engine::Vec3;

KESTRIN_REFLECT_IMPL(Projectile)

void Projectile::Awake() {
  if (TheAudio* audio = TheAudio::Get(); audio && shoot_sound) audio->PlaySFX("projectile", shoot_sound, 0.8f);
}

void Projectile::Update() {
  // Arrows stop in the air while the game is paused, like everything else that moves.
  if (const TheGame* game = TheGame::Get(); game && game->IsPaused()) return;
  const float dt = engine::Time::delta_time;
  Vec3 look;
  // timer * speed is the distance covered so far. With SetInitialCurve's default dist of 10,
  // curve_dist is 12.5, so at speed 10 the blend lasts 1.25 seconds.
  if (curve_dist > 0.01f && timer * speed < curve_dist) {
    const float p = std::clamp(timer * speed / curve_dist, 0.f, 1.f);
    const Vec3 v = curve_dir * (1.f - p) + dir * p;
    transform()->Translate(v * speed * dt);
    look = engine::SafeNormalize(v);
  } else {
    transform()->Translate(dir * speed * dt);
    // dir is not renormalised, so falling adds speed: gravity 0.2 at speed 10 pulls down 2 units
    // per second squared.
    dir += engine::vec3::down * gravity * dt;
    look = engine::SafeNormalize(dir);
  }
  if (engine::SqrMagnitude(look) > 0.f) transform()->SetRotation(engine::LookRotation(look, engine::vec3::up));
  timer += dt;
  if (timer > duration) engine::Destroy(gameObject());
}

void Projectile::OnTriggerEnter(engine::Collider* other) {
  if (hit_ || !other) return;
  Destructible* target = other->gameObject()->GetComponentInParent<Destructible>();
  if (!target || target->attack_melee_only) return;
  hit_ = true;
  target->TakeDamage(shooter.get(), damage);
  engine::Destroy(gameObject());
}

}  // namespace Kestrin
