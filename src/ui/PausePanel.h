#pragma once
// The pause menu: resume, save under a name the player types, load,
// new game, back to the main menu, the sound settings and quit. TheUI shows
// it while the player has paused the game. A save name that cannot be a
// file name is refused with the reason; loading a name without a save says
// so.

#include <string>

#include "ui/MenuPanel.h"
#include "ui/UICommandTarget.h"

namespace engine {
class Image;
class InputField;
class Sprite;
}  // namespace engine

namespace Kestrin {

class PausePanel : public MenuPanel, public UICommandsOf<PausePanel> {
  KESTRIN_REFLECT(PausePanel)

 public:
  static constexpr float kVolumeStep = 0.1f;

  engine::Ref<engine::Image> speaker_btn;  // the sound toggle's image
  engine::Sprite* speaker_on = nullptr;
  engine::Sprite* speaker_off = nullptr;
  engine::Ref<engine::InputField> save_name;  // the name to save and load under
  engine::Ref<engine::GameObject> main_page;  // the buttons; hidden while the settings show
  engine::Ref<UIPanel> settings_page;         // the sound settings

  template <class V>
  void Fields(V& v) {
    MenuPanel::Fields(v);
    v("speaker_btn", speaker_btn);
    v("speaker_on", speaker_on);
    v("speaker_off", speaker_off);
    v("save_name", save_name);
    v("main_page", main_page);
    v("settings_page", settings_page);
  }

  static PausePanel* Get() { return instance_; }

  void OnClickResume();
  // Saves under the typed name (the current save's without a field), then banks the gold.
  void OnClickSave();
  // Loads the typed name's save; without a field, the last save, or a new game without one.
  void OnClickLoad();
  void OnClickNew();
  void OnClickGoHome();
  void OnClickMusicToggle();
  void OnClickSettings();
  void OnClickCloseSettings();
  void OnClickQuit();
  // "master", "music" or "sfx", by kVolumeStep, kept within 0 and 1.
  void ChangeVolume(const std::string& channel, float delta);
  static float GetVolume(const std::string& channel);

  // A function, not a static member: the table's lambdas need the class complete.
  static const auto& UICommandTable() {
    static const UICommand<PausePanel> table[] = {
        {"Resume", [](PausePanel& p, const std::string&) { p.OnClickResume(); }},
        {"Save", [](PausePanel& p, const std::string&) { p.OnClickSave(); }},
        {"Load", [](PausePanel& p, const std::string&) { p.OnClickLoad(); }},
        {"NewGame", [](PausePanel& p, const std::string&) { p.OnClickNew(); }},
        {"GoHome", [](PausePanel& p, const std::string&) { p.OnClickGoHome(); }},
        {"MusicToggle", [](PausePanel& p, const std::string&) { p.OnClickMusicToggle(); }},
        {"Settings", [](PausePanel& p, const std::string&) { p.OnClickSettings(); }},
        {"CloseSettings", [](PausePanel& p, const std::string&) { p.OnClickCloseSettings(); }},
        {"Quit", [](PausePanel& p, const std::string&) { p.OnClickQuit(); }},
        {"VolumeUp", [](PausePanel& p, const std::string& c) { p.ChangeVolume(c, kVolumeStep); }},
        {"VolumeDown", [](PausePanel& p, const std::string& c) { p.ChangeVolume(c, -kVolumeStep); }},
    };
    return table;
  }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Show(bool instant = false) override;
  void Hide(bool instant = false) override;

 private:
  std::string TypedName() const;
  static inline PausePanel* instance_ = nullptr;
};

}  // namespace Kestrin
