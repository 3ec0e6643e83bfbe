/*
 * Hit points are followed here from the first hit to the removal of the object. TakeDamage applies
 * the hit, raises the attacker's event and calls Kill once hp is 0 or less; Kill gives out the
 * rewards and ends in KillNoLoot, which sets dead, clears the save entries and removes the object.
 * The dead flag turns later damage, healing and kills away. Update goes to sleep when it has
 * nothing to do, so code here that lowers or raises hp from outside Update, or starts a shake,
 * calls WakeUpdate.
 */
#include "world/Destructible.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "world/Construction.h"
#include "world/HPBar.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "world/Spawnable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Destructible)

namespace {
// GetUID returns a reference, so the empty result needs a string that outlives the call.
const std::string kNoUID;
constexpr float kEffectDistance = 20.f;  // hits and deaths farther from the camera focus are silent
constexpr float kPi = 3.14159265358979f;
}  // namespace

// ---- lifecycle ---------------------------------------------------------------------

void Destructible::Awake() {
  shake_center = transform()->position();
  unique_id = GetComponent<UniqueID>();
  select = GetComponent<Selectable>();
  if (select && !select->destruct) select->destruct = this;  // however the two were added
  colliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  // Taken before Start loads the saved value: authored with 100 and saved at 40, the object has a
  // max_hp of 100 and an hp of 40.
  max_hp = hp;
}

void Destructible::Start() {
  PlayerData* pdata = PlayerData::Get();
  if (!pdata || dead) return;  // killed before its first frame: its own removal is under way
  if (HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Killed in an earlier session: it never comes back into play, so no
    // death and no onDestroy, just gone.
    removed_at_load_ = true;
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
    return;
  }
  const std::string key = GetHpUID();
  // Without a saved entry, as for an object never hit or healed, the authored hp stays.
  if (!key.empty() && pdata->HasCustomInt(key)) hp = pdata->GetCustomInt(key);
}

void Destructible::Update() {
  if (removed_at_load_) {
    SleepUpdate();
    return;
  }
  UpdateShake();

  if (hp > 0 && hp < max_hp && !hbar && hp_bar) {
    hbar = hp_bar->Instantiate(*scene(), gameObject());
    if (engine::GameObject* bar = hbar.get())
      if (HPBar* view = bar->GetComponent<HPBar>()) view->target = this;
  }

  // No game time passes while the game is paused.
  if (!dead && hp_regen > 0.01f && hp < max_hp && !WorldTools::IsGamePaused()) {
    hp_regen_val += WorldTools::GameHoursThisFrame();
    // The value of hp_regen only switches this on; the pace is one point per game hour. The rest
    // carries over: 0.9 plus 0.3 hours gives one point and leaves 0.2.
    if (hp_regen_val >= 1.f) {
      hp_regen_val -= 1.f;
      hp += 1;
    }
  }
  // Whole and still, it has nothing to do each frame until it is hit, healed or shaken.
  if (!is_shaking && !(hp < max_hp && ((hp > 0 && hp_bar) || (!dead && hp_regen > 0.01f)))) SleepUpdate();
}

void Destructible::UpdateShake() {
  if (!is_shaking) return;
  const float dt = engine::Time::unscaled_delta_time;
  // Unscaled time keeps the shake at its own pace when the game's time scale changes.
  shake_timer -= dt;
  engine::Transform* t = transform();
  // The timer runs on below zero: with a duration of 0.2 the object shakes for 0.2 seconds, then
  // eases back for another 0.5 until the timer reaches -0.5.
  if (shake_timer > 0.f) {
    const float s = shake_timer;
    // The x swing repeats every 0.125 seconds and the z swing every 0.25. At s = 0.125 the cosine
    // is 1 and the sine 0, which gives an offset of 0.02 in x alone, before the intensity.
    shake_vector = engine::Vec3(std::cos(s * kPi * 16.f) * 0.02f, 0.f, std::sin(s * kPi * 8.f) * 0.01f);
    t->SetPosition(t->position() + shake_vector * shake_intensity);
  } else if (shake_timer > -0.5f) {
    // Each frame closes a share of the remaining gap, 8% at a dt of 0.02. The clamp stops a frame
    // longer than 0.25 seconds from overshooting the centre.
    t->SetPosition(engine::Lerp(t->position(), shake_center, std::clamp(dt * 4.f, 0.f, 1.f)));
  } else {
    is_shaking = false;
  }
}

void Destructible::ShakeFX(float intensity, float duration) {
  is_shaking = true;
  WakeUpdate();
  // Taken anew here, so an object that has moved since Awake eases back to where this shake began.
  shake_center = transform()->position();
  shake_timer = duration;
  shake_intensity = intensity;
}

// ---- damage ------------------------------------------------------------------------

void Destructible::TakeDamage(Character* attacker, int damage) {
  if (dead) return;
  ApplyDamage(damage);
  // Raised before Kill, so on the fatal hit the listeners still see dead as false. Should one of
  // them kill the object, the Kill below returns at once.
  onDamagedByCharacter.Raise(attacker);
  if (hp <= 0) Kill();
}

void Destructible::TakeDamage(PlayerCharacter* attacker, int damage) {
  if (dead) return;
  ApplyDamage(damage);
  onDamagedByPlayer.Raise(attacker);
  if (hp <= 0) Kill();
}

void Destructible::TakeDamage(int damage) {
  if (dead) return;
  ApplyDamage(damage);
  if (hp <= 0) Kill();
}

void Destructible::ApplyDamage(int damage) {
  if (dead) return;
  // A hit costs at least one point: against an armor of 10, a damage of 15 takes 5 and a damage of
  // 4 takes 1. The result may drop below 0; KillNoLoot sets it back to 0.
  hp -= std::max(damage - armor, 1);
  WakeUpdate();
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomInt(GetHpUID(), hp);
  if (shake_on_hit) ShakeFX(1.f, 0.2f);
  if (select && select->IsActive() && select->IsNearCamera(kEffectDistance)) {
    WorldTools::SpawnFX(hit_fx, transform()->position());
    WorldTools::PlaySFX("destruct", hit_sound, 0.8f);
  }
  onDamaged.Raise();
}

void Destructible::Heal(int value) {
  if (dead) return;
  // Healing stops at max_hp: 90 plus 30 with a maximum of 100 gives 100.
  hp = std::min(hp + value, max_hp);
  WakeUpdate();
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomInt(GetHpUID(), hp);
}

// ---- death -------------------------------------------------------------------------

void Destructible::Kill() {
  if (dead) return;
  // These steps read the object's position, uid and selectable, so they run before KillNoLoot
  // starts the removal.
  SpawnLoots();
  GiveXPLoot();
  DropStorage();
  KillFX();
  KillNoLoot();
}

void Destructible::KillNoLoot() {
  if (dead) return;
  // Set before onDeath is raised, so a listener that calls Kill or TakeDamage again gets no second
  // death.
  dead = true;
  hp = 0;
  // Removal may wait for destroy_delay, and the colliders should not stay in the way until then.
  for (const auto& ref : colliders)
    if (engine::Collider* c = ref.get()) c->SetEnabled(false);
  if (PlayerData* pdata = PlayerData::Get()) {
    const std::string& uid = GetUID();
    // Start looks for this mark when the scene loads again and removes the object without a second
    // death.
    pdata->RemoveObject(uid);
    pdata->RemoveSpawnedObject(uid);
    pdata->RemoveCustomInt(GetHpUID());
  }
  onDeath.Raise();
  if (select)
    select->Destroy(destroy_delay);
  else
    engine::Destroy(gameObject(), destroy_delay);
}

void Destructible::KillIn(float delay) { StartRoutine(KillAfter(delay)); }

engine::Routine Destructible::KillAfter(float delay) {
  co_await engine::WaitForSeconds(delay);
  // Kill checks dead itself, so an object that died during the wait does not drop its loot twice.
  Kill();
}

void Destructible::KillFX() {
  if (!select || !select->IsActive() || !select->IsNearCamera(kEffectDistance)) return;
  WorldTools::SpawnFX(death_fx, transform()->position());
  WorldTools::PlaySFX("destruct", death_sound, 0.8f);
}

void Destructible::GiveXPLoot() {
  // Each player with character data gains the full xp; it is not shared out and does not depend on
  // who struck the last blow.
  for (PlayerCharacter* player : PlayerCharacter::GetAll())
    if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->GainXP(xp);
}

void Destructible::DropStorage() {
  const std::string& uid = GetUID();
  if (!InventoryData::Exists(uid)) return;
  InventoryData* storage = InventoryData::Get(InventoryType::Storage, uid);
  if (!storage) return;
  // A copy: creating items must not disturb the walk.
  const std::map<int, InventoryItemData> stacks = storage->items;
  for (const auto& [slot, stack] : stacks) {
    ItemData* data = ItemData::Get(stack.item_id);
    if (!data || stack.quantity <= 0) continue;
    // Every stack gets its own random spot and passes on its durability and uid.
    Item::Create(data, GetLootRandomPos(), stack.quantity, stack.durability, stack.uid);
  }
}

void Destructible::SpawnLoots() {
  // A copy: a loot entry's creation must not disturb the walk.
  const std::vector<SData*> list = loots;
  for (SData* entry : list) SpawnLoot(entry, 1);
}

void Destructible::SpawnLoot(SData* item, int quantity) {
  if (!item || quantity <= 0) return;
  const engine::Vec3 pos = GetLootRandomPos();
  if (auto* idata = dynamic_cast<ItemData*>(item)) {
    Item::Create(idata, pos, quantity);
  } else if (auto* construction = dynamic_cast<ConstructionData*>(item)) {
    Construction::Create(construction, pos);
  } else if (auto* plant = dynamic_cast<PlantData*>(item)) {
    Plant::Create(plant, pos, 0);
  } else if (auto* spawn = dynamic_cast<SpawnData*>(item)) {
    Spawnable::Create(spawn, pos);
  } else if (auto* roll = dynamic_cast<LootData*>(item)) {
    // The roll calls SpawnLoot again, so a LootData may hold another one and the chances multiply:
    // 0.5 inside 0.5 drops about one time in four.
    if (engine::Random::Value() <= roll->probability) SpawnLoot(roll->item, roll->quantity);
  }
}

engine::Vec3 Destructible::GetLootRandomPos() const {
  // The spot lies on a flat ring 0.5 to 1 away at the object's own height, so loot does not land
  // on its exact centre. With r = 0.8 and a quarter turn, the offset is 0.8 along z.
  const float r = engine::Random::Range(0.5f, 1.f);
  const float a = engine::Random::Range(0.f, 2.f * kPi);
  return transform()->position() + engine::Vec3(std::cos(a) * r, 0.f, std::sin(a) * r);
}

// ---- queries -----------------------------------------------------------------------

const std::string& Destructible::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

std::string Destructible::GetHpUID() const {
  const std::string& uid = GetUID();
  // An empty uid gives an empty key rather than "_hp", which all objects without a uid would
  // share.
  return uid.empty() ? std::string() : uid + "_hp";
}

engine::Vec3 Destructible::GetCenter() const {
  if (const engine::GameObject* center = attack_center.get()) return center->transform()->position();
  // The offset follows the object's own up direction, so it tilts with the object.
  return transform()->position() + transform()->up() * 0.1f;
}

Destructible* Destructible::GetNearestAutoAttack(PlayerCharacter* character, const engine::Vec3& pos, float range) {
  const PlayerCharacterCombat* combat = character ? character->Combat() : nullptr;
  if (!combat) return nullptr;
  Destructible* best = nullptr;
  // Starting at range makes it the limit as well: a target exactly at range is not taken, and of
  // two equally near the first one found stays.
  float best_dist = range;
  for (Selectable* s : Selectable::GetAllActive()) {
    Destructible* d = s->GetDestructible();
    if (!d || !combat->CanAutoAttack(d)) continue;
    const float dist = engine::Distance(pos, d->transform()->position());
    if (dist < best_dist) {
      best = d;
      best_dist = dist;
    }
  }
  return best;
}

Destructible* Destructible::GetNearest(const engine::Vec3& pos, float range) {
  Destructible* best = nullptr;
  float best_dist = range;
  // Only objects with an active selectable are candidates. No combat test is made, so the result
  // may be one that cannot be attacked.
  for (Selectable* s : Selectable::GetAllActive()) {
    Destructible* d = s->GetDestructible();
    if (!d || !s->IsActive()) continue;
    const float dist = engine::Distance(pos, d->transform()->position());
    if (dist < best_dist) {
      best = d;
      best_dist = dist;
    }
  }
  return best;
}

}  // namespace Kestrin
