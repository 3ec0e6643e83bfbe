/*
 * Runs one batch at a time, which exists exactly while current_item is set. PutItem starts or
 * enlarges it, Update advances its timer in game hours, and FinishItem drops the output and clears
 * both the fields and their saved copies. Start picks a saved batch up again. The progress
 * indicator and the working effects follow the batch.
 */
#include "world/Furnace.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ui/ActionProgress.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Furnace)

namespace {
const std::string kNoUID;
constexpr float kAudioRange = 10.f;
constexpr float kProgressMinDuration = 0.1f;
}  // namespace

void Furnace::Awake() {
  furnace_list_.Join(this);
  select = GetComponent<Selectable>();
  unique_id = GetComponent<UniqueID>();
  animator = GetComponentInChildren<engine::Animator>(true);
}

void Furnace::Start() {
  SetActiveFX(false);  // shown only while a batch is in progress
  const PlayerData* pdata = PlayerData::Get();
  if (!pdata || !HasUID()) return;
  // The output item tells whether a batch was saved: if its id yields no ItemData, the other three
  // values are not read.
  ItemData* saved = ItemData::Get(pdata->GetCustomString(GetItemUID()));
  if (!saved) return;
  timer = pdata->GetCustomFloat(GetTimerUID());
  duration = pdata->GetCustomFloat(GetDurationUID());
  current_quantity = pdata->GetCustomInt(GetQuantityUID());
  // prev_item is not saved, so it stays null for a restored batch.
  current_item = saved;
  if (progress_template && duration > kProgressMinDuration) CreateProgress();
}

void Furnace::Update() {
  if (WorldTools::IsGamePaused() || !current_item) return;
  timer += WorldTools::GameHoursThisFrame();
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomFloat(GetTimerUID(), timer);
  // Strictly greater, so a batch with a duration of 0 finishes in the first Update in which game
  // time moves on.
  if (timer > duration) FinishItem();

  // Read again because FinishItem may just have cleared the batch; the effects then go off and
  // there is no ring left to set.
  const bool working = current_item != nullptr;
  if (ActionProgress* ring = ProgressRing()) ring->SetManual(duration > 0.f ? timer / duration : 1.f);
  SetActiveFX(working);
}

void Furnace::OnDestroy() { furnace_list_.Leave(); }

// A running batch accepts more of the same output only. The return value can be less than the
// quantity offered, so the caller has to go by it when removing the input.
int Furnace::PutItem(ItemData* item, ItemData* create, float new_duration, int quantity) {
  if (current_item && current_item != create) return 0;
  if (!create || quantity <= 0 || current_quantity >= quantity_max) return 0;
  // Cut to the free space: with quantity_max 5 and 3 already in, an offer of 4 adds 2.
  const int added = std::min(quantity_max - current_quantity, quantity);
  prev_item = item;
  current_item = create;
  current_quantity += added;
  timer = 0.f;
  duration = new_duration;  // adding to a running batch restarts its time

  // All four values are written together, since Start needs each of them to rebuild the batch;
  // later on Update saves just the timer.
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->SetCustomFloat(GetTimerUID(), timer);
    pdata->SetCustomFloat(GetDurationUID(), duration);
    pdata->SetCustomInt(GetQuantityUID(), current_quantity);
    pdata->SetCustomString(GetItemUID(), create->id);
  }
  // Adding to a batch keeps the indicator it already has. A very short batch gets none.
  if (duration > kProgressMinDuration && progress_template && !progress) CreateProgress();
  PlayNearCamera(put_audio);
  return added;
}

// Does nothing without a batch. Called before the duration is over, it delivers the full quantity
// at once.
void Furnace::FinishItem() {
  if (!current_item) return;
  const engine::Vec3 pos = spawn_point ? spawn_point->transform()->position() : transform()->position();
  // One stack holds the whole quantity. It has to be created before the fields it is made from are
  // cleared.
  Item::Create(current_item, pos, current_quantity);
  current_item = nullptr;
  prev_item = nullptr;
  current_quantity = 0;
  timer = 0.f;
  // With the item key gone, the next Start finds no batch to restore and the output cannot be
  // delivered twice.
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->RemoveCustomString(GetItemUID());
    pdata->RemoveCustomFloat(GetTimerUID());
    pdata->RemoveCustomFloat(GetDurationUID());
    pdata->RemoveCustomInt(GetQuantityUID());
  }
  SetActiveFX(false);
  if (engine::GameObject* indicator = progress.get()) engine::Destroy(indicator);
  // Cleared by hand so that ProgressRing returns null right away and a later PutItem creates a new
  // indicator.
  progress = nullptr;
  PlayNearCamera(finish_audio);
}

// Callers check progress_template first. The ring is set here so that a restored batch shows its
// share from the start: 1.5 of 6 hours gives 0.25.
void Furnace::CreateProgress() {
  engine::GameObject* indicator = progress_template->Instantiate(*scene(), gameObject());
  progress = indicator;
  if (ActionProgress* ring = ProgressRing()) ring->SetManual(duration > 0.f ? timer / duration : 0.f);
}

ActionProgress* Furnace::ProgressRing() const {
  engine::GameObject* indicator = progress.get();
  return indicator ? indicator->GetComponentInChildren<ActionProgress>(true) : nullptr;
}

void Furnace::SetActiveFX(bool active) {
  // The effect object is touched only on a change, while the animator gets its flag on every call.
  if (active_fx && active_fx->active_self() != active) active_fx->SetActive(active);
  if (engine::Animator* a = animator.get()) a->SetBool("Active", active);
}

void Furnace::PlayNearCamera(engine::AudioClip* clip) const {
  // Distance is judged by the Selectable, so a furnace without one stays silent.
  if (clip && select && select->IsNearCamera(kAudioRange)) WorldTools::PlaySFX("furnace", clip, 0.8f);
}

// Returns a reference, so the case without a UniqueID needs an empty string that outlives the
// call.
const std::string& Furnace::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

std::string Furnace::SubKey(const char* suffix) const { return HasUID() ? GetUID() + suffix : std::string(); }
std::string Furnace::GetItemUID() const { return SubKey("_item"); }
std::string Furnace::GetTimerUID() const { return SubKey("_timer"); }
std::string Furnace::GetDurationUID() const { return SubKey("_duration"); }
std::string Furnace::GetQuantityUID() const { return SubKey("_quantity"); }

Furnace* Furnace::GetNearestInRange(const engine::Vec3& pos, float range) {
  return engine::Registry<Furnace>::Nearest(pos, range);
}

}  // namespace Kestrin
