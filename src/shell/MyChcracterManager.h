#pragma once
// The roster of player characters: one head and one body object per
// character, bought with gold and selected in the main menu. The same
// component on the player's model in the game shows the selected character
// (and follows a new selection at once).

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "ui/UICommandTarget.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine

class MyChcracterManager : public engine::Component, public Kestrin::UICommandsOf<MyChcracterManager> {
  KESTRIN_REFLECT(MyChcracterManager)

 public:
  static constexpr const char* kCurrentKey = "CurrentCharacter";
  static constexpr const char* kOwnedKey = "CharacterOwned";

  std::vector<engine::Ref<engine::GameObject>> heads, bodies;  // one of each per character
  std::vector<int> prices;                                     // gold per character
  int currentChcracter = 0;
  engine::Ref<engine::GameObject> selectBtn, buyBtn, selectedMark;
  engine::Ref<engine::Text> buyText, goldText;
  int currentPrice = 0;  // the gold read at the last purchase
  int rewardVideoAmount = 20;
  engine::AudioClip* sfxPurchased = nullptr;
  engine::AudioClip* clickBtn = nullptr;

  template <class V>
  void Fields(V& v) {
    v("heads", heads);
    v("bodies", bodies);
    v("prices", prices);
    v("selectBtn", selectBtn);
    v("buyBtn", buyBtn);
    v("selectedMark", selectedMark);
    v("buyText", buyText);
    v("goldText", goldText);
    v("rewardVideoAmount", rewardVideoAmount);
    v("sfxPurchased", sfxPurchased);
    v("clickBtn", clickBtn);
  }

  void NextChcrater();
  void PreviousCharacter();
  void SelectCharaceter();
  // False when the gold does not reach the price (nothing changes then).
  bool BuyCharacter();
  void DoRewardVideo();
  void OnRewardVideoDone(bool completed);

  int Count() const { return static_cast<int>(std::min(heads.size(), bodies.size())); }
  int GetPrice(int index) const;
  static bool IsOwned(int index);

  // A function, not a static member: the table's lambdas need the class complete.
  static const auto& UICommandTable() {
    static const Kestrin::UICommand<MyChcracterManager> table[] = {
        {"NextChcrater", [](MyChcracterManager& m, const std::string&) { m.NextChcrater(); }},
        {"PreviousCharacter", [](MyChcracterManager& m, const std::string&) { m.PreviousCharacter(); }},
        {"SelectCharaceter", [](MyChcracterManager& m, const std::string&) { m.SelectCharaceter(); }},
        {"BuyCharacter", [](MyChcracterManager& m, const std::string&) { m.BuyCharacter(); }},
        {"DoRewardVideo", [](MyChcracterManager& m, const std::string&) { m.DoRewardVideo(); }},
    };
    return table;
  }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowCharacter(int index);
  void RefreshButtons();
  void ShowGold(int gold);
  void Play(engine::AudioClip* clip);
  // The roster of the menu has buttons; the player's model has none and follows the selection.
  bool IsMenu() const { return buyBtn || selectBtn; }
};
