#pragma once
// The object templates the framework itself instantiates, one asset
// assigned to TheData.

#include "engine/content/Asset.h"

namespace engine {
class Template;
}

namespace Kestrin {

class AssetData : public engine::Asset {
  KESTRIN_REFLECT(AssetData)

 public:
  const engine::Template* ui_canvas = nullptr;         // desktop user interface
  const engine::Template* ui_canvas_mobile = nullptr;  // touch user interface
  const engine::Template* audio_manager = nullptr;
  const engine::Template* action_selector = nullptr;
  const engine::Template* action_progress = nullptr;
  const engine::Template* item_take_fx = nullptr;
  const engine::Template* item_select_fx = nullptr;
  const engine::Template* item_drag_fx = nullptr;
  const engine::Template* item_merge_fx = nullptr;
  const engine::Template* eat_fx = nullptr;  // at the player's mouth as it eats or drinks

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("ui_canvas", ui_canvas);
    v("ui_canvas_mobile", ui_canvas_mobile);
    v("audio_manager", audio_manager);
    v("action_selector", action_selector);
    v("action_progress", action_progress);
    v("item_take_fx", item_take_fx);
    v("item_select_fx", item_select_fx);
    v("item_drag_fx", item_drag_fx);
    v("item_merge_fx", item_merge_fx);
    v("eat_fx", eat_fx);
  }

  // The templates of the current TheData, or none.
  static AssetData* Get();
};

}  // namespace Kestrin
