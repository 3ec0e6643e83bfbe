#pragma once
// One mission of the main menu's list: its text and gold reward, and the
// button that claims the reward once the game has marked the mission
// completed ("ClaimedReward" + ID); a claimed one says so and is never paid
// again ("isClaimedReward" + ID).

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "ui/UICommandTarget.h"

namespace engine {
class AudioClip;
class Button;
class Text;
}  // namespace engine

class MyMissionsManager : public engine::Component, public Kestrin::UICommandsOf<MyMissionsManager> {
  KESTRIN_REFLECT(MyMissionsManager)

 public:
  static constexpr const char* kCompletedKey = "ClaimedReward";
  static constexpr const char* kClaimedKey = "isClaimedReward";

  int ID = 0;
  int rewardAmonut = 0;
  engine::Ref<engine::Text> rewardText, textMission, claimedText;
  std::string missionText;
  engine::Ref<engine::Button> claimedBtn;
  engine::AudioClip* sfxClaim = nullptr;
  int claimed = 0;
  int isClaimed = 0;

  template <class V>
  void Fields(V& v) {
    v("ID", ID);
    v("rewardAmonut", rewardAmonut);
    v("rewardText", rewardText);
    v("textMission", textMission);
    v("claimedText", claimedText);
    v("missionText", missionText);
    v("claimedBtn", claimedBtn);
    v("sfxClaim", sfxClaim);
  }

  // Pays the reward once; false when the mission is not completed or already claimed.
  bool ClaimReward();
  void Refresh();

  static std::string CompletedKey(int id) { return kCompletedKey + std::to_string(id); }
  static std::string ClaimedKey(int id) { return kClaimedKey + std::to_string(id); }

  // A function, not a static member: the table's lambdas need the class complete.
  static const auto& UICommandTable() {
    static const Kestrin::UICommand<MyMissionsManager> table[] = {
        {"ClaimReward", [](MyMissionsManager& m, const std::string&) { m.ClaimReward(); }},
    };
    return table;
  }

  void OnEnable() override;
};
