#pragma once
// An action a player character can do on a world object or an inventory
// slot. Actions are definition assets, one per configured action, shared by
// every object and item that lists it. The base does nothing and can always
// be done; concrete actions override what they need.

#include <string>

#include "engine/content/Asset.h"
#include "engine/ui/Sprite.h"  // complete for the field readers of every action

// Opens a concrete action class: its reflection, and its base's overloads
// of DoAction and CanDoAction kept visible beside those it overrides. An
// action without settings of its own reads and writes its base's fields.
#define KESTRIN_ACTION(Class, Base) \
  KESTRIN_REFLECT(Class)            \
                                    \
 public:                            \
  using Base::CanDoAction;          \
  using Base::DoAction;

namespace Kestrin {

class ItemSlot;
class PlayerCharacter;
class Selectable;

class SAction : public engine::Asset {
  KESTRIN_REFLECT(SAction)

 public:
  std::string title;              // label of action buttons and merge hints
  engine::Sprite* icon = nullptr;  // shown on its action button

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("title", title);
    v("icon", icon);
  }

  virtual void DoAction(PlayerCharacter* character, Selectable* select) const {}
  virtual void DoAction(PlayerCharacter* character, ItemSlot* slot) const {}
  virtual bool CanDoAction(PlayerCharacter* character, Selectable* select) const { return true; }
  virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const { return true; }

  bool IsAuto() const;   // an AAction
  bool IsMerge() const;  // an MAction

 protected:
  SAction() = default;  // only concrete actions are authored
};

}  // namespace Kestrin
