/*
 * An item is either placed in a scene or spawned, and was_spawned decides which save entry stands
 * for it. Create adds a record and builds the object, while Spawn rebuilds an object from an
 * existing record. Taking, spoiling, eating up and outside removal all lead to Forget, which
 * updates the save, leaves the registry and raises onDestroy once. destroyed_ marks that point and
 * turns later calls into no-ops.
 */
#include "world/Item.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Item)

namespace {
const std::string kNoUID;
}  // namespace

void Item::RegisterRestorer() {
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::DroppedItems, "dropped_items",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    // The result is ignored, as Spawn returns none for a record
                                    // that belongs to another scene.
                                    Item::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

// ---- lifecycle ---------------------------------------------------------------------

void Item::Awake() {
  Craftable::Awake();
  item_list_.Join(this);
  selectable = GetComponent<Selectable>();
  unique_id = GetComponent<UniqueID>();
  if (selectable) {
    selectable->onUse.Subscribe(this, [this](PlayerCharacter* character) { OnUse(character); });
    // Removed some other way (killed through a Destructible, an action):
    // its record must go with it, or the item would come back at the next load.
    selectable->onDestroy.Subscribe(this, [this] { Forget(); });
  }
}

void Item::Start() {
  // The item may already have been taken or destroyed between Awake and Start.
  if (destroyed_) return;
  PlayerData* pdata = PlayerData::Get();
  // Only for placed items: a spawned one is removed by deleting its record, so it has no mark to
  // look up.
  if (!was_spawned && pdata && HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Taken in an earlier session.
    destroyed_ = true;
    // Forget is bypassed: the mark is already in the save, and onDestroy is not raised for
    // something gone since an earlier session.
    item_list_.Leave();
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
    return;
  }
  float dist = 0.f;
  // A positive dist means down, hence the minus sign.
  if (snap_to_ground && !DetectGrounded(dist)) transform()->Translate(engine::Vec3(0.f, -dist, 0.f));
}

void Item::Update() {
  // An item that neither spoils in its record nor is collected by walking
  // by has nothing to do each frame.
  if (!(was_spawned && data && data->HasDurability()) && auto_collect_range <= 0.1f) {
    SleepUpdate();
    return;
  }
  if (destroyed_ || WorldTools::IsGamePaused()) return;
  if (was_spawned && (!selectable || selectable->IsActive()) && data && data->HasDurability()) {
    // Durability lives in the record, not in the Item, so without a record nothing runs out here.
    if (const DroppedItemData* record = SaveData(); record && record->durability <= 0.f) {
      DestroyItem();
      return;
    }
  }
  if (auto_collect_range > 0.1f)
    if (PlayerCharacter* player = PlayerCharacter::GetNearest(transform()->position(), auto_collect_range))
      if (PlayerCharacterInventory* inventory = player->Inventory()) inventory->AutoTakeItem(this);
}

void Item::OnDestroy() {
  // Can be the second Leave, after Forget or Start, so the link has to tolerate repeated calls.
  item_list_.Leave();
  Craftable::OnDestroy();
}

// ---- per object --------------------------------------------------------------------

void Item::OnUse(PlayerCharacter* character) {
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  if (!destroyed_ && inventory) inventory->TakeItem(this);
}

void Item::TakeItem() {
  if (destroyed_) return;
  // Read before the removal because the effect is spawned after it.
  const engine::Vec3 pos = transform()->position();
  // Raised while data and quantity are still intact, as listeners such as GoldCoin read them.
  onTake.Raise();
  DestroyItem();
  WorldTools::PlaySFX("item", take_audio, 0.8f);
  WorldTools::SpawnFX(take_fx, pos);
}

void Item::SpoilItem() {
  if (destroyed_) return;
  // The container takes over the whole quantity: 3 spoiled items leave a stack of 3 containers.
  if (ItemData* container = data ? data->container_data : nullptr)
    Create(container, transform()->position(), quantity);
  DestroyItem();
}

void Item::EatItem() {
  if (destroyed_) return;
  quantity -= 1;
  // The smaller count is saved only where a dropped-item record exists.
  if (DroppedItemData* record = SaveData()) record->quantity = quantity;
  if (quantity <= 0) DestroyItem();
}

void Item::DestroyItem() {
  if (destroyed_) return;
  // Has to come first: if the Selectable's removal raises its own onDestroy, the Forget subscribed
  // in Awake finds destroyed_ set and returns.
  Forget();
  if (selectable)
    selectable->Destroy();
  else
    engine::Destroy(gameObject());
}

void Item::Forget() {
  // Once: a second removal would announce the item gone twice.
  if (destroyed_) return;
  // Set ahead of the event, so a listener that calls DestroyItem or TakeItem does not start a
  // second round.
  destroyed_ = true;
  if (PlayerData* pdata = PlayerData::Get()) {
    // A spawned item loses its record, while a placed one gains a removed mark, which Start checks
    // at the next load.
    if (was_spawned)
      pdata->RemoveDroppedItem(GetUID());
    else
      pdata->RemoveObject(GetUID());
  }
  // Before the event, so listeners searching the registry no longer find this item.
  item_list_.Leave();
  onDestroy.Raise();
}

bool Item::HasGroup(const GroupData* group) const {
  return (data && data->HasGroup(group)) || (selectable && selectable->HasGroup(group));
}

const std::string& Item::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

DroppedItemData* Item::SaveData() const {
  PlayerData* pdata = PlayerData::Get();
  return pdata && HasUID() ? pdata->GetDroppedItem(GetUID()) : nullptr;
}

CraftData* Item::GetData() const { return data; }

bool Item::DetectGrounded(float& dist) const {
  using engine::Physics;
  constexpr auto kIgnore = engine::QueryTriggers::Ignore;
  const engine::Vec3 pos = transform()->position();
  const engine::Vec3 center = pos + engine::Vec3(0.f, 0.5f, 0.f);
  const engine::Vec3 down = engine::vec3::down;
  // The ray starts 0.5 above the item and is 0.6 long, so ground up to 0.1 below its position
  // counts as contact.
  const bool grounded = Physics::Raycast(center, down, 0.6f, engine::kAllLayers, kIgnore);
  engine::RaycastHit below_hit, above_hit;
  // Reaches 20 below the item. Ground 2 below is hit at 2.5, and taking off the 0.5 offset gives a
  // dist of 2.
  const bool below = Physics::Raycast(center, down, below_hit, 20.5f, engine::kAllLayers, kIgnore);
  // For an item sunk into the ground, where the lower ray may start beneath the surface and miss.
  // With the surface 1 above the item, this ray hits at 4 and dist becomes -1, which moves it up.
  const bool above =
      Physics::Raycast(pos + engine::Vec3(0.f, 5.f, 0.f), down, above_hit, 5.1f, engine::kAllLayers, kIgnore);
  if (below)
    dist = below_hit.distance - 0.5f;
  else if (above)
    dist = above_hit.distance - 5.f;
  else
    dist = 0.f;
  return grounded;
}

// ---- creation ----------------------------------------------------------------------

Item* Item::Instantiate(ItemData* data, const engine::Vec3& pos, engine::GameObject* parent) {
  // Callers have checked data and item_template. An object without an Item component is destroyed
  // again, so a null result leaves no stray object behind.
  engine::GameObject* obj = WorldTools::InstantiateAt(data->item_template, pos, parent);
  if (!obj) return nullptr;
  Item* item = obj->GetComponent<Item>();
  if (!item) engine::Destroy(obj);
  return item;
}

Item* Item::Create(ItemData* data, const engine::Vec3& pos, int quantity) {
  // Starts at the full durability from the data. Null data is passed on and rejected by the other
  // overload.
  return Create(data, pos, quantity, data ? data->durability : 0.f, "");
}

Item* Item::Create(ItemData* data, const engine::Vec3& pos, int quantity, float durability,
                   const std::string& uid) {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !data->item_template || !pdata) return nullptr;
  const std::string scene = SceneNav::GetCurrentScene();
  // A stack without a uid gets a fresh one: records are keyed by it.
  const DroppedItemData* record =
      uid.empty() ? pdata->AddDroppedItem(data->id, scene, pos, quantity, durability)
                  : pdata->AddDroppedItem(data->id, scene, pos, quantity, durability, uid);
  // Copied, so nothing below depends on the record pointer staying valid while the object is
  // built.
  const std::string record_uid = record->uid;
  Item* item = Instantiate(data, pos, nullptr);
  if (!item) {
    // Taken back, or the save would keep a record for an item that never appeared.
    pdata->RemoveDroppedItem(record_uid);
    return nullptr;
  }
  item->data = data;
  // Must be set before Start runs, which would otherwise check the item against the removed-object
  // marks.
  item->was_spawned = true;
  item->quantity = quantity;
  // unique_id is filled in by Awake, so this counts on Awake having run during Instantiate.
  if (item->unique_id) item->unique_id->SetUID(record_uid);
  return item;
}

Item* Item::Spawn(const std::string& uid, engine::Transform* parent) {
  PlayerData* pdata = PlayerData::Get();
  const DroppedItemData* record = pdata ? pdata->GetDroppedItem(uid) : nullptr;
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  ItemData* data = ItemData::Get(record->item_id);
  if (!data || !data->item_template) return nullptr;
  // No record is added here: the object takes over the existing one through its uid, and
  // durability stays there.
  Item* item = Instantiate(data, record->pos, parent ? parent->gameObject() : nullptr);
  if (!item) return nullptr;
  item->data = data;
  item->was_spawned = true;
  item->quantity = record->quantity;
  if (item->unique_id) item->unique_id->SetUID(uid);
  return item;
}

// ---- registry ----------------------------------------------------------------------

namespace {
using Items = engine::Registry<Item>;
}  // namespace

Item* Item::GetNearest(const engine::Vec3& pos, float range) { return Items::Nearest(pos, range); }

int Item::CountInRange(const engine::Vec3& pos, float range) { return Items::CountInRange(pos, range); }

// Compares data by pointer and counts Item objects, so a stack of 5 counts once.
int Item::CountInRange(const ItemData* data, const engine::Vec3& pos, float range) {
  return Items::CountInRange(pos, range, [data](const Item* item) { return item->data == data; });
}

Item* Item::GetByUID(const std::string& uid) {
  // An empty uid would otherwise match an item that has none.
  if (uid.empty()) return nullptr;
  return Items::Find([&uid](const Item* item) { return item->GetUID() == uid; });
}

std::vector<Item*> Item::GetAllOf(const ItemData* data) {
  return Items::Filter([data](const Item* item) { return item->data == data; });
}

}  // namespace Kestrin
