#pragma once
// One game in the cross-promotion panel: its icon and title, and a click
// that opens its page through the platform's URL opener (which opens only
// http and https pages).

#include <memory>
#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

class GameEntry : public engine::Component {
  KESTRIN_REFLECT(GameEntry)

 public:
  int index = 0;
  std::string GameUrl;
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::Text> Title;

  template <class V>
  void Fields(V& v) {
    v("index", index);
    v("GameUrl", GameUrl);
    v("IconImage", IconImage);
    v("Title", Title);
  }

  void Awake() override;
  // A click on the entry (its Button) lands here.
  void GoToUrl();

  // The entry keeps the icon alive; none hides the image.
  void SetIcon(std::shared_ptr<engine::Sprite> icon);
  const std::shared_ptr<engine::Sprite>& icon() const { return icon_; }
  void SetTitle(const std::string& title);
  std::string GetTitle() const;

 private:
  std::shared_ptr<engine::Sprite> icon_;
};
