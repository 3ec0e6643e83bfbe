#pragma once
// The menu shell of a gameplay scene: the main menu over the frozen game,
// New Game and Continue (each shows its how-to-play panel the first time
// instead), and the ad timer that checks the internet connection every
// timeToShowAds seconds of game time and asks for an interstitial; without
// a connection the game stands still behind the no-internet panel until a
// retry finds one. New island starts a new game on the generated scene
// from the seed typed beside it.

#include <string>
#include <vector>

#include "core/SceneNeeds.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "ui/UICommandTarget.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Kestrin {
class PlayerCharacterAttribute;
class TheGame;
}  // namespace Kestrin

class MyGameManager : public engine::Component,
                      public Kestrin::UICommandsOf<MyGameManager>,
                      public Kestrin::SceneNeeds {
  KESTRIN_REFLECT(MyGameManager)

 public:
  static constexpr const char* kNewGameKey = "MyNewGame";
  static constexpr const char* kWatchedTutoKey = "WatchedTuto";
  static constexpr float kFreezeDelay = 0.3f;  // game seconds before the menu stops the world

  engine::Ref<Kestrin::TheGame> theGame;  // found in the scene when not set
  engine::Ref<Kestrin::PlayerCharacterAttribute> playerCharacterAttribute;  // the first player's, when not set
  int newGame = 0;
  engine::Ref<engine::GameObject> mainMenuCanvas, treasureDig, howToplay1, howToplay2, checkIntenetPanel;
  std::vector<engine::Ref<engine::GameObject>> menuPages;  // ShowPage picks one of these by name
  float timeToShowAds = 90.f;
  engine::Ref<engine::InputField> newIslandSeed;  // the typed seed of New island
  engine::Ref<engine::Text> newIslandMessage;     // why a typed seed was refused
  std::string newIslandScene = "generated";       // the scene New island starts on
  static inline bool callAds = false;  // an ad check is pending or running

  template <class V>
  void Fields(V& v) {
    v("theGame", theGame);
    v("playerCharacterAttribute", playerCharacterAttribute);
    v("mainMenuCanvas", mainMenuCanvas);
    v("treasureDig", treasureDig);
    v("howToplay1", howToplay1);
    v("howToplay2", howToplay2);
    v("checkIntenetPanel", checkIntenetPanel);
    v("menuPages", menuPages);
    v("timeToShowAds", timeToShowAds);
    v("newIslandSeed", newIslandSeed);
    v("newIslandMessage", newIslandMessage);
    v("newIslandScene", newIslandScene);
  }

  static MyGameManager* Get() { return instance_; }
  // Runs that play at once, with no main menu (the --skip-menu flag and the tests).
  static void SetSkipMenu(bool skip) { skip_menu_ = skip; }
  static bool IsSkipMenu() { return skip_menu_; }

  void NewGame();
  void ContinueGame();
  // A new game on newIslandScene with the typed seed; a refused seed only
  // shows why.
  void NewIsland();
  void SetTimeScale(float value);
  void SetWatchedTuto();
  void ShowAdsManager();
  void RetryConection();
  void EnableTreasureDig();
  // The how-to-play panels close and time runs again.
  void CloseHowToPlay();
  // The menu page of that name (a child of the menu) shows and the others hide.
  void ShowPage(const std::string& name);
  void Quit();
  // A time scale written in a button's argument; 1 when it is not a number from 0 to 100.
  static float ParseScale(const std::string& text);
  // The world seed a typed text asks for: empty or "random" draws one; else a
  // whole number in the 32-bit range other than 0 (which means no world).
  // False, with the reason for the player, when the text is none of these.
  static bool ParseIslandSeed(const std::string& text, int& seed, std::string& problem);

  // The main menu covers the game.
  bool IsMenuShown() const;
  bool IsCheckingInternet() const { return checking_; }

  // A function, not a static member: the table's lambdas need the class complete.
  static const auto& UICommandTable() {
    static const Kestrin::UICommand<MyGameManager> table[] = {
        {"NewGame", [](MyGameManager& m, const std::string&) { m.NewGame(); }},
        {"ContinueGame", [](MyGameManager& m, const std::string&) { m.ContinueGame(); }},
        {"NewIsland", [](MyGameManager& m, const std::string&) { m.NewIsland(); }},
        {"SetTimeScale", [](MyGameManager& m, const std::string& a) { m.SetTimeScale(ParseScale(a)); }},
        {"SetWatchedTuto", [](MyGameManager& m, const std::string&) { m.SetWatchedTuto(); }},
        {"ShowAdsManager", [](MyGameManager& m, const std::string&) { m.ShowAdsManager(); }},
        {"RetryConection", [](MyGameManager& m, const std::string&) { m.RetryConection(); }},
        {"CloseHowToPlay", [](MyGameManager& m, const std::string&) { m.CloseHowToPlay(); }},
        {"ShowPage", [](MyGameManager& m, const std::string& a) { m.ShowPage(a); }},
        {"Quit", [](MyGameManager& m, const std::string&) { m.Quit(); }},
    };
    return table;
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

 private:
  void FindGame();
  void SetGameRunning(bool running);
  void StartInternetCheck();
  void OnInternetAnswer(bool working);
  void ShowAdsNow();
  engine::Routine ArmRoutine();
  engine::Routine FreezeRoutine();
  engine::Routine AdTimerRoutine();
  engine::Routine NewGameRoutine();

  bool checking_ = false;
  bool leaving_ = false;     // a scene change has been asked for
  std::string saved_scene_;  // where the loaded save was made
  static inline MyGameManager* instance_ = nullptr;
  static inline bool skip_menu_ = false;
};
