/*
 * Moves items between a player's main inventory, equipment slots, equipped bag and the world, and
 * carries out what is done with them: eating, building, equipping, taking and dropping. The
 * contents live in InventoryData records looked up afresh by player id or bag uid; the component
 * itself holds the attachment points and the equipped models. Slot actions read an entry, check
 * that the move is possible, and only then change the records. Items coming in go through
 * GetIncomingInventory to the main inventory or the bag, while consumption searches main,
 * equipment and bag in that order. Every frame the models are matched to the equipment record, so
 * equipping code never touches them.
 */
#include "player/PlayerCharacterInventory.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/BonusEffectData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerLinks.h"
#include "render/EatFX.h"
#include "render/ItemTakeFX.h"
#include "render/TheAudio.h"
#include "ui/PlayerUI.h"
#include "world/Item.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterInventory)

namespace {

// Stacks made here from a definition get a fresh uid, while stacks that move keep theirs. That
// matters most for bags, whose contents are found by uid.
std::string NewUID() { return UniqueID::GenerateUniqueID(11, 17); }

bool IsEquipment(const ItemData* item) { return item && item->type == ItemType::Equipment; }

}  // namespace

// Without a character, the lookups fall back to player 0.
int PlayerCharacterInventory::PlayerID() const { return character ? character->player_id : 0; }

// ---- inventories ---------------------------------------------------------------------

InventoryData* PlayerCharacterInventory::GetInventoryData() const {
  return InventoryData::Get(InventoryType::Inventory, PlayerID());
}

InventoryData* PlayerCharacterInventory::GetEquipData() const {
  return InventoryData::GetEquip(InventoryType::Equipment, PlayerID());
}

InventoryData* PlayerCharacterInventory::GetBagData() const {
  // The contents are stored under the uid of the bag item, not under the player, so they stay with
  // the bag when it is taken off, dropped or picked up again.
  const InventoryItemData* bag = GetBestEquippedBag();
  if (!bag) return nullptr;
  InventoryData* data = InventoryData::Get(InventoryType::Bag, bag->uid);
  // A bag holds as many slots as its definition says, whether or not its
  // panel is showing.
  if (data)
    if (const ItemData* item = bag->GetItem()) data->size = item->bag_size;
  return data;
}

// Picks where something new should go. The bag is chosen only when the main inventory cannot take
// the whole quantity and the item is not itself a bag. The result is a preference, not a promise
// of room: the bag may be full too, so GainItem and AddWorldItem test CanTakeItem again.
InventoryData* PlayerCharacterInventory::GetIncomingInventory(ItemData* item, int quantity) const {
  InventoryData* main = GetInventoryData();
  if (!item) return main;
  InventoryData* bag = GetBagData();
  if (bag && main && !main->CanTakeItem(item->id, quantity) && !item->IsBag()) return bag;
  return main;
}

// ---- lifecycle ---------------------------------------------------------------------------

void PlayerCharacterInventory::Awake() {
  // The attachment points are gathered once, here; GetEquipAttachment does not see any that are
  // added to the object later.
  character = GetComponent<PlayerCharacter>();
  for (Kestrin::EquipAttach* a : GetComponentsInChildren<Kestrin::EquipAttach>(true))
    equip_attachments.emplace_back(a);
}

void PlayerCharacterInventory::Start() {
  PlayerData* pdata = PlayerData::Get();
  if (!pdata) return;
  // Asked before the lookups below, so the answer describes the save as it was before this method
  // touched it.
  const bool had_inventory = pdata->HasInventory(PlayerID());
  InventoryData* main = GetInventoryData();
  InventoryData* equip = GetEquipData();
  // The size is set on every start, so a changed inventory_size also applies to an existing save.
  if (main) main->size = inventory_size;
  if (equip) equip->size = 99;
  // Starting items are given only to a player who had no inventory yet; otherwise each load would
  // hand them out again. Each list entry gives one unit, so an item listed twice is given twice.
  if (!had_inventory && main)
    for (ItemData* item : starting_items)
      if (item) main->AddItem(item->id, 1, item->durability, NewUID());
}

void PlayerCharacterInventory::Update() { UpdateEquippedModels(); }

// ---- slot actions --------------------------------------------------------------------------

void PlayerCharacterInventory::EatItem(int slot) { EatItem(GetInventoryData(), slot); }

void PlayerCharacterInventory::EatItem(InventoryData* inventory, int slot) {
  if (!inventory) return;
  // The entry pointer serves only for this check. After the removal below the slot may be gone, so
  // the rest of the method works from the item definition.
  const InventoryItemData* entry = inventory->GetItem(slot);
  ItemData* item = inventory->GetItemData(slot);
  if (!entry || !item || item->type != ItemType::Consumable || !inventory->IsItemIn(item->id, slot)) return;
  // The unit is removed before its container is added, so that eating the last one from a full
  // inventory can free the slot the container needs.
  inventory->RemoveItemAt(slot, 1);
  AddContainer(inventory, item, 1);
  if (character) character->StopSleep();
  if (PlayerAttributeLink* attr = character ? character->Attributes() : nullptr) {
    attr->AddAttribute(AttributeType::Health, static_cast<float>(item->eat_hp));
    attr->AddAttribute(AttributeType::Hunger, static_cast<float>(item->eat_hunger));
    attr->AddAttribute(AttributeType::Thirst, static_cast<float>(item->eat_thirst));
    attr->AddAttribute(AttributeType::Happiness, static_cast<float>(item->eat_happiness));
  }
  EatFX::Play(character);
  // Timed bonuses go to the player's saved data, not to the attributes. All bonuses of one item
  // share its single duration.
  if (PlayerCharacterData* data = PlayerCharacterData::Get(PlayerID()))
    for (const BonusEffectData* bonus : item->eat_bonus)
      if (bonus) data->AddTimedBonus(bonus->type, bonus->value, item->eat_bonus_duration);
}

void PlayerCharacterInventory::BuildItem(int slot) { BuildItem(GetInventoryData(), slot); }

void PlayerCharacterInventory::BuildItem(InventoryData* inventory, int slot) {
  if (!inventory) return;
  ItemData* item = inventory->GetItemData(slot);
  PlayerCraftLink* craft = character ? character->Crafting() : nullptr;
  if (!item || !craft) return;
  // Copied now, because the entry may no longer exist once the item has been paid.
  const float durability = inventory->GetItem(slot)->durability;
  // Built first and paid after: an item whose object could not be made is kept.
  engine::GameObject* built = nullptr;
  // The first definition that is set decides what gets built: construction, then plant, then
  // character. Each call passes false for the craft cost, since the item itself is the price.
  if (item->construction_data) {
    built = craft->CraftConstruction(item->construction_data, false);
    // Carries the item's wear over to the saved record of the construction: an item with 40
    // durability left becomes a construction with 40, not a new one. The record is found through
    // the unique id of the built object.
    if (built && item->HasDurability())
      if (const UniqueID* uid = built->GetComponent<UniqueID>())
        if (PlayerData* pdata = PlayerData::Get())
          if (BuiltConstructionData* record = pdata->GetConstructed(uid->unique_id)) record->durability = durability;
  } else if (item->plant_data) {
    built = craft->CraftPlant(item->plant_data, 0, false);
  } else if (item->character_data) {
    built = craft->CraftCharacter(item->character_data, false);
  }
  if (built) {
    inventory->RemoveItemAt(slot, 1);
    if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("craft", craft->GetBuildAudio(built));
  }
  // The selection is cleared even when nothing could be built.
  if (PlayerUI* hud = character ? PlayerUI::Get(character->player_id) : nullptr) hud->CancelSelection();
}

// ---- consuming -----------------------------------------------------------------------------

void PlayerCharacterInventory::AddContainer(InventoryData* inventory, ItemData* item, int quantity) {
  // Gives back what the used item came in, one container per unit: using 3 returns 3. Items
  // without a container leave nothing behind.
  ItemData* container = item ? item->container_data : nullptr;
  if (!container || !inventory || quantity <= 0) return;
  inventory->AddItem(container->id, quantity, container->durability, NewUID());
}

void PlayerCharacterInventory::UseItem(ItemData* item, int quantity) {
  if (!item) return;
  InventoryData* main = GetInventoryData();
  InventoryData* equip = GetEquipData();
  // Works one unit at a time and searches again for each, so a cost can be spread over several
  // inventories: for 3 units with 2 in main and 1 in the bag, two passes draw from main and the
  // third from the bag. A pass that finds nothing is skipped silently, so a caller that needs the
  // full amount has to check HasItem first.
  for (int i = 0; i < quantity; ++i) {
    // Looked up on every pass, because an earlier pass may have used up an equipped bag and so
    // changed which bag counts, or left none.
    InventoryData* bag = GetBagData();
    if (main && main->HasItem(item->id))
      UseItem(main, item, 1);
    else if (equip && equip->HasItem(item->id))
      UseItem(equip, item, 1);
    else if (bag && bag->HasItem(item->id))
      UseItem(bag, item, 1);
  }
}

void PlayerCharacterInventory::UseItem(InventoryData* inventory, ItemData* item, int quantity) {
  if (!inventory || !item || quantity <= 0) return;
  // The containers are counted from quantity, not from what was really removed, so the inventory
  // must hold at least that many.
  inventory->RemoveItem(item->id, quantity);
  AddContainer(inventory, item, quantity);
}

void PlayerCharacterInventory::UseItemInGroup(GroupData* group, int quantity) {
  if (!group) return;
  InventoryData* main = GetInventoryData();
  InventoryData* equip = GetEquipData();
  // Same search order and unit steps as UseItem, so different items of the group, from different
  // inventories, can together make up the quantity.
  for (int i = 0; i < quantity; ++i) {
    InventoryData* bag = GetBagData();
    if (main && main->HasItemInGroup(group))
      UseItemInGroup(main, group, 1);
    else if (equip && equip->HasItemInGroup(group))
      UseItemInGroup(equip, group, 1);
    else if (bag && bag->HasItemInGroup(group))
      UseItemInGroup(bag, group, 1);
  }
}

void PlayerCharacterInventory::UseItemInGroup(InventoryData* inventory, GroupData* group, int quantity) {
  if (!inventory || !group || quantity <= 0) return;
  // The amounts are settled before anything is used, because UseItem removes entries and adds
  // containers, which would change the items map while it is being walked. It also keeps
  // containers gained on the way from being counted toward the cost.
  std::vector<std::pair<ItemData*, int>> plan;  // per item, in slot order
  int needed = quantity;
  for (auto& [slot, entry] : inventory->items) {
    if (needed <= 0) break;
    ItemData* item = entry.GetItem();
    if (!item || !item->HasGroup(group) || entry.quantity < 1) continue;
    // With 5 needed and slots of 2 berries, 1 apple and 3 berries, the takes are 2, 1 and 2, and
    // the plan becomes 4 berries and 1 apple. If the group runs short, everything found is used.
    const int take = std::min(needed, entry.quantity);
    needed -= take;
    auto it = std::find_if(plan.begin(), plan.end(), [&](const auto& p) { return p.first == item; });
    if (it != plan.end())
      it->second += take;
    else
      plan.emplace_back(item, take);
  }
  for (const auto& [item, amount] : plan) UseItem(inventory, item, amount);
}

// ---- equipment -------------------------------------------------------------------------------

void PlayerCharacterInventory::EquipItem(int islot) { EquipItem(GetInventoryData(), islot); }

void PlayerCharacterInventory::EquipItem(InventoryData* inventory, int islot) {
  if (!inventory) return;
  // The definition chooses the slot here; anything that is not equipment is ignored.
  const ItemData* item = inventory->GetItemData(islot);
  if (IsEquipment(item)) EquipItemTo(inventory, islot, item->equip_slot);
}

void PlayerCharacterInventory::EquipItemTo(int islot, EquipSlot eslot) { EquipItemTo(GetInventoryData(), islot, eslot); }

void PlayerCharacterInventory::EquipItemTo(InventoryData* inventory, int islot, EquipSlot eslot) {
  InventoryData* equip = GetEquipData();
  // Moving from the equipment to itself is refused, since source and target would be the same
  // record.
  if (!inventory || !equip || inventory == equip || eslot == EquipSlot::None) return;
  const InventoryItemData* entry = inventory->GetItem(islot);
  if (!entry || entry->quantity <= 0) return;
  // A copy, because removing the unit from its slot may invalidate the entry while its id,
  // durability and uid are still needed.
  const InventoryItemData incoming = *entry;
  const ItemData* item = incoming.GetItem();
  if (!item) return;

  // Into a free slot goes a single unit, so a stack of 5 leaves 4 behind.
  if (!equip->HasEquippedItem(eslot)) {
    equip->EquipItem(eslot, incoming.item_id, incoming.durability, incoming.uid);
    inventory->RemoveItemAt(islot, 1);
    return;
  }
  // A swap puts the old item into the slot the new one leaves, so that slot must become empty: a
  // stack of 3 would still hold 2.
  if (incoming.quantity != 1 || !IsEquipment(item)) return;
  const InventoryItemData old = *equip->GetEquippedItem(eslot);
  // The bag being replaced cannot go into a bag, least of all its own.
  const ItemData* old_item = old.GetItem();
  if (old_item && old_item->IsBag() && inventory->type == InventoryType::Bag) return;
  // Both sides are emptied before either is filled. The old item was copied above, so it survives
  // UnequipItem and returns with its durability and uid.
  inventory->RemoveItemAt(islot, 1);
  equip->UnequipItem(eslot);
  equip->EquipItem(eslot, incoming.item_id, incoming.durability, incoming.uid);
  inventory->AddItemAt(old.item_id, islot, old.quantity, old.durability, old.uid);
}

void PlayerCharacterInventory::UnequipItem(EquipSlot eslot) {
  InventoryData* equip = GetEquipData();
  InventoryData* main = GetInventoryData();
  if (!equip || !main) return;
  const InventoryItemData* entry = equip->GetEquippedItem(eslot);
  if (!entry) return;
  const InventoryItemData old = *entry;
  const ItemData* item = old.GetItem();
  // The main inventory is tried first, then the bag. When neither has room the item stays
  // equipped, because nothing is removed before a place is known.
  if (main->CanTakeItem(old.item_id, old.quantity)) {
    equip->UnequipItem(eslot);
    main->AddItem(old.item_id, old.quantity, old.durability, old.uid);
    return;
  }
  InventoryData* bag = GetBagData();
  // A bag is never put into the bag inventory: the best equipped bag may be the very one being
  // taken off, and it would end up inside itself.
  if (bag && bag->CanTakeItem(old.item_id, old.quantity) && !(item && item->IsBag())) {
    equip->UnequipItem(eslot);
    bag->AddItem(old.item_id, old.quantity, old.durability, old.uid);
  }
}

void PlayerCharacterInventory::UnequipItemTo(EquipSlot eslot, int islot) {
  UnequipItemTo(GetInventoryData(), eslot, islot);
}

void PlayerCharacterInventory::UnequipItemTo(InventoryData* inventory, EquipSlot eslot, int islot) {
  InventoryData* equip = GetEquipData();
  if (!inventory || !equip || inventory == equip) return;
  const InventoryItemData* entry = equip->GetEquippedItem(eslot);
  if (!entry) return;
  const InventoryItemData old = *entry;
  const ItemData* item = old.GetItem();
  // Same rule as in EquipItemTo: no bag goes into a bag.
  if (item && item->IsBag() && inventory->type == InventoryType::Bag) return;

  const InventoryItemData* target = inventory->GetItem(islot);
  const bool empty = !target || target->quantity <= 0;
  // Stacking needs the same item and room for one more: with inventory_max 10, a target of 9
  // accepts it and a target of 10 does not.
  const bool stacks = !empty && target->item_id == old.item_id && item && target->quantity < item->inventory_max;
  if (empty || stacks) {
    equip->UnequipItem(eslot);
    inventory->AddItemAt(old.item_id, islot, old.quantity, old.durability, old.uid);
    return;
  }
  const ItemData* target_item = target->GetItem();
  // An occupied target is swapped only if it holds a single piece of equipment for this same slot.
  // The equipment slot is still filled at this point, so EquipItemTo takes its swap branch and
  // puts the old item in islot.
  if (target->quantity == 1 && IsEquipment(target_item) && target_item->equip_slot == eslot)
    EquipItemTo(inventory, islot, eslot);
}

void PlayerCharacterInventory::RemoveEquipItem(EquipSlot eslot) {
  InventoryData* equip = GetEquipData();
  if (!equip) return;
  // Read before the slot is emptied, since the container is needed afterwards. Unlike UnequipItem,
  // this uses the item up: it goes to no inventory, and its container, if it has one, takes its
  // place in the same slot.
  const ItemData* item = equip->GetEquippedItemData(eslot);
  if (!equip->HasEquippedItem(eslot)) return;
  equip->UnequipItem(eslot);
  if (item && item->container_data)
    equip->EquipItem(eslot, item->container_data->id, item->container_data->durability, NewUID());
}

void PlayerCharacterInventory::UpdateAllEquippedItemsDurability(bool weapon, float value) {
  InventoryData* equip = GetEquipData();
  if (!equip) return;
  for (auto& [slot, entry] : equip->items) {
    const ItemData* item = entry.GetItem();
    // The weapon flag splits the equipment in two: true touches only weapons, false only the rest.
    // Items whose durability is not counted by use are left alone.
    if (!item || item->IsWeapon() != weapon || item->durability_type != DurabilityType::UsageCount) continue;
    equip->AddItemDurability(slot, value);
  }
}

// ---- moving between slots ---------------------------------------------------------------------

void PlayerCharacterInventory::SwapItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
  if (PlayerData* pdata = PlayerData::Get()) pdata->SwapInventoryItems(inventory1, slot1, inventory2, slot2);
}

void PlayerCharacterInventory::CombineItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                            int slot2) {
  if (!inventory1 || !inventory2) return;
  const InventoryItemData* a = inventory1->GetItem(slot1);
  const InventoryItemData* b = inventory2->GetItem(slot2);
  if (!a || !b || a->item_id != b->item_id) return;
  const ItemData* item = a->GetItem();
  // Stacks merge whole or not at all: with inventory_max 20, 12 and 8 combine, while 12 and 9 are
  // refused and both stay as they were.
  if (!item || item->inventory_max < a->quantity + b->quantity) return;
  if (PlayerData* pdata = PlayerData::Get()) pdata->CombineInventoryItems(inventory1, slot1, inventory2, slot2);
}

// ---- queries ------------------------------------------------------------------------------------

int PlayerCharacterInventory::CountItem(ItemData* item) const {
  if (!item) return 0;
  int count = 0;
  // These are the same three places UseItem draws from, so what is counted here can also be paid.
  // Only the best equipped bag is included, not the others that GetAllEquippedBags lists.
  for (const InventoryData* inv : {GetInventoryData(), GetEquipData(), GetBagData()})
    if (inv) count += inv->CountItem(item->id);
  return count;
}

// A null item counts as 0, so it fails for any quantity of 1 or more.
bool PlayerCharacterInventory::HasItem(ItemData* item, int quantity) const { return CountItem(item) >= quantity; }

int PlayerCharacterInventory::CountItemInGroup(GroupData* group) const {
  if (!group) return 0;
  int count = 0;
  for (const InventoryData* inv : {GetInventoryData(), GetEquipData(), GetBagData()})
    if (inv) count += inv->CountItemInGroup(group);
  return count;
}

bool PlayerCharacterInventory::HasItemInGroup(GroupData* group, int quantity) const {
  return CountItemInGroup(group) >= quantity;
}

bool PlayerCharacterInventory::HasEmptySlot() const {
  // Free equipment slots do not count.
  const InventoryData* main = GetInventoryData();
  const InventoryData* bag = GetBagData();
  return (main && main->HasEmptySlot()) || (bag && bag->HasEmptySlot());
}

InventoryItemData* PlayerCharacterInventory::GetFirstItemInGroup(GroupData* group) const {
  if (!group) return nullptr;
  // Searches in the order UseItemInGroup consumes, so the entry found lies in the inventory that
  // would be drawn from first.
  for (InventoryData* inv : {GetInventoryData(), GetEquipData(), GetBagData()})
    if (inv)
      if (InventoryItemData* e = inv->GetFirstItemInGroup(group)) return e;
  return nullptr;
}

bool PlayerCharacterInventory::CanTakeItem(ItemData* item, int quantity) const {
  return GetValidInventory(item, quantity) != nullptr;
}

// Unlike GetIncomingInventory, this returns null when neither the main inventory nor the bag has
// room, which is what CanTakeItem relies on.
InventoryData* PlayerCharacterInventory::GetValidInventory(ItemData* item, int quantity) const {
  if (!item) return nullptr;
  InventoryData* main = GetInventoryData();
  if (main && main->CanTakeItem(item->id, quantity)) return main;
  InventoryData* bag = GetBagData();
  if (bag && bag->CanTakeItem(item->id, quantity)) return bag;
  return nullptr;
}

InventoryItemData* PlayerCharacterInventory::GetBestEquippedBag() const {
  InventoryData* equip = GetEquipData();
  if (!equip) return nullptr;
  InventoryItemData* best = nullptr;
  int best_size = 0;
  for (auto& [slot, entry] : equip->items) {
    const ItemData* item = entry.GetItem();
    // An entry without a uid is passed over, because its contents could not be looked up.
    if (!item || entry.uid.empty()) continue;
    // Starting from 0 leaves out items that hold nothing, and the strict comparison keeps the
    // first of equals: sizes 8, 12 and 12 give the second.
    if (item->bag_size > best_size) {
      best = &entry;
      best_size = item->bag_size;
    }
  }
  // Points into the equipment record itself, so it must not be kept across a change of equipment.
  return best;
}

std::vector<InventoryItemData*> PlayerCharacterInventory::GetAllEquippedBags() const {
  std::vector<InventoryItemData*> bags;
  if (InventoryData* equip = GetEquipData())
    for (auto& [slot, entry] : equip->items) {
      const ItemData* item = entry.GetItem();
      if (item && item->IsBag() && !entry.uid.empty()) bags.push_back(&entry);
    }
  return bags;
}

Kestrin::EquipAttach* PlayerCharacterInventory::GetEquipAttachment(EquipSlot slot, EquipSide side) const {
  if (slot == EquipSlot::None) return nullptr;
  for (const auto& ref : equip_attachments) {
    Kestrin::EquipAttach* a = ref.get();
    // Default on either side matches both sides, and the first match in the list wins. A Default
    // attachment listed before a Left one therefore also answers a request for Left.
    if (a && a->slot == slot && (a->side == side || a->side == EquipSide::Default || side == EquipSide::Default))
      return a;
  }
  return nullptr;
}

Kestrin::EquipItem* PlayerCharacterInventory::MeshOf(const std::string& item_id) const {
  // Null means either that the item is not tracked as equipped or that it is tracked but has no
  // model.
  auto it = equipped_items.find(item_id);
  return it == equipped_items.end() ? nullptr : it->second.get();
}

Kestrin::EquipItem* PlayerCharacterInventory::GetEquippedWeaponMesh() const {
  InventoryData* equip = GetEquipData();
  const InventoryItemData* weapon = equip ? equip->GetEquippedWeapon() : nullptr;
  return weapon ? MeshOf(weapon->item_id) : nullptr;
}

Kestrin::EquipItem* PlayerCharacterInventory::GetEquippedItemMesh(EquipSlot slot) const {
  InventoryData* equip = GetEquipData();
  const InventoryItemData* entry = equip ? equip->GetEquippedItem(slot) : nullptr;
  return entry ? MeshOf(entry->item_id) : nullptr;
}

// ---- equipped models -----------------------------------------------------------------------------

void PlayerCharacterInventory::UpdateEquippedModels() {
  InventoryData* equip = GetEquipData();
  if (!equip) return;
  // Models are kept per item id, not per slot, so the same item worn in two slots shares one
  // model.
  std::vector<std::string> ids;
  for (const auto& [slot, entry] : equip->items)
    if (entry.quantity > 0 && std::find(ids.begin(), ids.end(), entry.item_id) == ids.end())
      ids.push_back(entry.item_id);

  for (const std::string& id : ids) {
    // An id already in the map is finished, even if its model is empty.
    if (equipped_items.count(id)) continue;
    engine::Ref<Kestrin::EquipItem> model;
    ItemData* item = ItemData::Get(id);
    if (item && item->equipped_template) {
      engine::GameObject* obj =
          item->equipped_template->Instantiate(*scene(), transform()->position(), engine::QuatIdentity());
      if (Kestrin::EquipItem* equip_item = obj ? obj->GetComponent<Kestrin::EquipItem>() : nullptr) {
        equip_item->data = item;
        // The attachments are resolved once, when the model is made. The left and right targets
        // are set only for models that have such a child.
        equip_item->target = GetEquipAttachment(item->equip_slot, item->equip_side);
        if (equip_item->child_left) equip_item->target_left = GetEquipAttachment(item->equip_slot, EquipSide::Left);
        if (equip_item->child_right)
          equip_item->target_right = GetEquipAttachment(item->equip_slot, EquipSide::Right);
        model = equip_item;
      } else if (obj) {
        engine::Destroy(obj);  // a template without the model component shows nothing
      }
    }
    // Stored even when no model came out, so an item without a usable template is not tried again
    // every frame.
    equipped_items[id] = model;
  }

  // Second half of the match: models whose item is no longer equipped are destroyed and forgotten.
  // The reference may already be empty, and erase supplies the next iterator because the current
  // one becomes invalid.
  for (auto it = equipped_items.begin(); it != equipped_items.end();) {
    if (std::find(ids.begin(), ids.end(), it->first) != ids.end()) {
      ++it;
      continue;
    }
    if (Kestrin::EquipItem* model = it->second.get()) engine::Destroy(model->gameObject());
    it = equipped_items.erase(it);
  }
}

void PlayerCharacterInventory::TakeFX(const engine::Vec3& from, ItemData* item, InventoryData* inventory, int slot) {
  // A negative slot means that the item landed nowhere, so there is no place for the effect to go.
  if (inventory && slot >= 0) ItemTakeFX::DoTakeFX(from, item, inventory->type, slot);
}

// ---- items in the world ------------------------------------------------------------------

void PlayerCharacterInventory::TakeItem(Item* item) {
  if (item) TakeItem(GetIncomingInventory(item->data, item->quantity), item);
}

void PlayerCharacterInventory::TakeItem(InventoryData* inventory, Item* item) {
  if (!item || !item->data || !inventory || !character || character->IsDoingAction()) return;
  // Checked before the character turns and starts the action, so it does not act for something
  // that will not fit. AddWorldItem checks again when the action ends, as the room may be gone by
  // then.
  if (!inventory->CanTakeItem(item->data->id, item->quantity)) return;
  character->FaceTorward(item->transform()->position());
  // Raised when the taking begins; the item is not in the inventory yet and may still fail to get
  // there.
  onTakeItem.Raise(item);
  engine::Ref<Item> ref(item);
  const std::string inventory_uid = inventory->uid;
  const InventoryType inventory_type = inventory->type;
  character->TriggerAction(0.4f, [this, ref, inventory_uid, inventory_type] {
    // The inventory is looked up again: the saved state may have changed meanwhile.
    Item* it = ref.get();
    InventoryData* inv = InventoryData::Get(inventory_type, inventory_uid);
    if (it && inv) AddWorldItem(inv, it);
  });
}

void PlayerCharacterInventory::AutoTakeItem(Item* item) {
  if (item) AutoTakeItem(GetIncomingInventory(item->data, item->quantity), item);
}

void PlayerCharacterInventory::AutoTakeItem(InventoryData* inventory, Item* item) {
  // The immediate form: no turning, no action and no onTakeItem event, but it still does nothing
  // while the character is busy.
  if (!item || !inventory || !character || character->IsDoingAction()) return;
  AddWorldItem(inventory, item);
}

void PlayerCharacterInventory::AddWorldItem(InventoryData* inventory, Item* item) {
  ItemData* data = item->data;
  // An item already being destroyed is refused, or it could be added a second time before it
  // disappears.
  if (!data || item->gameObject()->IsDestroying() || !inventory->CanTakeItem(data->id, item->quantity)) return;
  // The definition's durability applies unless the item was dropped earlier: with a full value of
  // 100 and a dropped record of 35, it comes back with 35.
  float durability = data->durability;
  if (PlayerData* pdata = PlayerData::Get())
    if (const DroppedItemData* record = pdata->GetDroppedItem(item->GetUID())) durability = record->durability;
  const engine::Vec3 from = item->transform()->position();
  // The world item's uid is kept, so a bag picked up from the ground finds its contents again.
  const int slot = inventory->AddItem(data->id, item->quantity, durability, item->GetUID());
  TakeFX(from, data, inventory, slot);
  // Comes last, because the lines above still read the item's position, quantity and uid.
  item->TakeItem();
}

void PlayerCharacterInventory::GainItem(ItemData* item, int quantity) {
  GainItem(GetIncomingInventory(item, quantity), item, quantity, transform()->position());
}

void PlayerCharacterInventory::GainItem(ItemData* item, int quantity, const engine::Vec3& source_pos) {
  GainItem(GetIncomingInventory(item, quantity), item, quantity, source_pos);
}

void PlayerCharacterInventory::GainItem(InventoryData* inventory, ItemData* item, int quantity) {
  GainItem(inventory, item, quantity, transform()->position());
}

void PlayerCharacterInventory::GainItem(InventoryData* inventory, ItemData* item, int quantity,
                                        const engine::Vec3& source_pos) {
  if (!item || quantity <= 0) return;
  const engine::Vec3 feet = character ? character->GetPosition() : transform()->position();
  // The quantity is not split: if 5 are gained and they do not all fit, all 5 are placed at the
  // player's feet. source_pos only sets where the take effect starts.
  if (!inventory || !inventory->CanTakeItem(item->id, quantity)) {
    Item::Create(item, feet, quantity);  // never lost
    return;
  }
  int slot = -1;
  if (inventory == GetEquipData()) {
    inventory->EquipItem(item->equip_slot, item->id, item->durability, NewUID());
    // In the equipment record the slot number is the EquipSlot value, which the effect needs to
    // find its target.
    slot = static_cast<int>(item->equip_slot);
  } else {
    slot = inventory->AddItem(item->id, quantity, item->durability, NewUID());
  }
  TakeFX(source_pos, item, inventory, slot);
}

void PlayerCharacterInventory::DropItem(int slot) { DropItem(GetInventoryData(), slot); }

void PlayerCharacterInventory::DropItem(InventoryData* inventory, int slot) {
  if (!inventory) return;
  const InventoryItemData* entry = inventory->GetItem(slot);
  ItemData* item = inventory->GetItemData(slot);
  if (!entry || !item || entry->quantity <= 0) return;
  if (item->CanBeDropped()) {
    // Copied before the removal, which may invalidate the entry. The whole stack is dropped with
    // its durability and uid, so AddWorldItem can restore both later.
    const InventoryItemData stack = *entry;
    inventory->RemoveItemAt(slot, stack.quantity);
    const engine::Vec3 pos = character ? character->GetPosition() : transform()->position();
    Item* dropped = Item::Create(item, pos, stack.quantity, stack.durability, stack.uid);
    if (PlayerUI* hud = character ? PlayerUI::Get(character->player_id) : nullptr) hud->CancelSelection();
    onDropItem.Raise(dropped);
  } else if (item->CanBeBuilt()) {
    // Something that cannot lie on the ground but can be built is placed instead, which uses one
    // unit and not the stack. An item that allows neither stays where it is.
    BuildItem(inventory, slot);
  }
}

}  // namespace Kestrin
