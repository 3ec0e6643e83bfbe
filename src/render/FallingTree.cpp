/*
 * Tips a model over when its Destructible dies, hides the fresh drops until it lands, then sinks
 * the model and switches it off. onDamaged records the items already nearby, Fell compares against
 * that list, and FallRoutine ends the wait through ShowLoot. This needs onDamaged to fire before
 * the drops appear and onDeath after. held_ serves for both lists in turn.
 */
#include "render/FallingTree.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"
#include "world/Item.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(FallingTree)

namespace {
float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return engine::Magnitude(engine::Vec3(a.x - b.x, 0.f, a.z - b.z));
}
}  // namespace

void FallingTree::Start() {
  auto* d = GetComponent<Destructible>();
  if (!d) return;
  // The items lying here before the last blow are not this tree's logs.
  d->onDamaged.Subscribe(this, [this] {
    // A scale of -1 marks an item that was not shrunk, so ShowLoot leaves it alone.
    held_.clear();
    for (Item* item : Item::GetAll())
      if (FlatDistance(item->transform()->position(), transform()->position()) < loot_radius)
        held_.push_back({item->gameObject(), engine::Vec3(-1.f)});
  });
  d->onDeath.Subscribe(this, [this] { Fell(); });
}

void FallingTree::Fell(const engine::Vec3* from) {
  engine::GameObject* m = model.get();
  if (falling || !m) return;
  falling = true;
  const engine::Vec3 base = transform()->position();
  engine::Vec3 away = transform()->forward();
  if (from)
    away = base - *from;
  else if (const PlayerCharacter* p = PlayerCharacter::GetNearest(base))
    away = base - p->transform()->position();
  away.y = 0.f;
  away = engine::SafeNormalize(away);
  // With the player exactly on the tree's spot there is no direction to fall away in.
  if (away == engine::vec3::zero) away = engine::vec3::forward;

  // The logs wait for the landing: shrink what this blow dropped.
  std::vector<Held> before = std::move(held_);
  held_.clear();
  for (Item* item : Item::GetAll()) {
    engine::GameObject* go = item->gameObject();
    if (FlatDistance(item->transform()->position(), base) >= loot_radius) continue;
    if (std::any_of(before.begin(), before.end(), [&](const Held& h) { return h.object.get() == go; })) continue;
    held_.push_back({go, go->transform()->local_scale()});
    go->transform()->SetLocalScale(engine::Vec3(0.001f));
  }
  model_rot_ = m->transform()->rotation();
  StartRoutine(FallRoutine(engine::vec3::up, away));
}

engine::Routine FallingTree::FallRoutine(engine::Vec3 up, engine::Vec3 dir) {
  // down turns up onto dir; applied to the left of model_rot_, it tips the model in world space
  // from its standing pose.
  const engine::Quat down = engine::FromToRotation(up, dir);
  for (float t = 0.f; t < fall_time; t += engine::Time::delta_time) {
    const float k = fall_time > 0.f ? t / fall_time : 1.f;
    // Halfway through fall_time k is 0.5, so the angle is 22.5 of the 90 degrees.
    fall_angle = 90.f * k * k;  // ease-in: slow to start, fast as it hits
    if (engine::GameObject* m = model.get())
      m->transform()->SetRotation(engine::Slerp(engine::QuatIdentity(), down, k * k) * model_rot_);
    co_await engine::NextFrame{};
  }
  // The loop ends without drawing k = 1, so the exact final pose is set here.
  fall_angle = 90.f;
  engine::GameObject* m = model.get();
  if (m) m->transform()->SetRotation(down * model_rot_);
  const engine::Vec3 land = transform()->position() + dir * (height * 0.6f) + engine::Vec3(0.f, 0.2f, 0.f);
  if (land_fx) engine::Instantiate(land_fx, land, engine::QuatIdentity());
  ShowLoot();
  // Then it sinks into the ground and is gone.
  const engine::Vec3 start = m ? m->transform()->position() : engine::Vec3(0.f);
  for (float t = 0.f; t < sink_time && m; t += engine::Time::delta_time) {
    m->transform()->SetPosition(start - engine::Vec3(0.f, 0.8f * t / sink_time, 0.f));
    co_await engine::NextFrame{};
  }
  if ((m = model.get())) m->SetActive(false);
}

// Empties held_, so a later call from OnDisable or OnDestroy after the landing changes nothing.
void FallingTree::ShowLoot() {
  for (const Held& h : held_)
    if (engine::GameObject* go = h.object.get(); go && h.scale.x >= 0.f) go->transform()->SetLocalScale(h.scale);
  held_.clear();
}

// A tree switched off in mid-fall must not leave its logs at scale 0.001.
void FallingTree::OnDisable() { ShowLoot(); }

void FallingTree::OnDestroy() { ShowLoot(); }

}  // namespace Kestrin
