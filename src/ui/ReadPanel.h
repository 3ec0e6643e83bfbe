#pragma once
// A reading screen: a note's title and text, or a picture (a map) with its
// title. Panels are found by their authored panel_id; the scene holds panel
// 0 (text) and panel 1 (picture). While one is shown the world takes no
// clicks.

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UIPanel.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrin {

class ReadPanel : public UIPanel {
  KESTRIN_REFLECT(ReadPanel)

 public:
  int panel_id = 0;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> ok_button;  // calls ClickOK

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("panel_id", panel_id);
    v("title", title);
    v("desc", desc);
    v("image", image);
    v("ok_button", ok_button);
  }

  void ShowPanel(const std::string& title_text, const std::string& desc_text);
  void ShowPanel(const std::string& title_text, engine::Sprite* sprite);
  void ClickOK();

  // The panel of that id (the one registered last, when two share it), or none.
  static ReadPanel* Get(int id = 0);
  static bool IsAnyVisible();
  static const std::vector<ReadPanel*>& GetAll() { return engine::OrderedRegistry<ReadPanel>::All(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetTitle(const std::string& text);
  engine::OrderedRegistry<ReadPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
