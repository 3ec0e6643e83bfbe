#pragma once
// A one-line text field: a click gives it the keyboard (and a phone its
// on-screen keyboard), typed text goes in up to `character_limit` characters,
// backspace takes the last one off, return or escape or a click elsewhere
// ends the edit. A click selects the whole text, so that typing replaces it.
// The field shows its text in `text_component` with a caret while editing,
// and `placeholder` while it is empty.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/UIEvents.h"

namespace engine {

class Text;

class InputField : public Component, public IPointerClickHandler {
  KESTRIN_REFLECT(InputField)

 public:
  Ref<Text> text_component;
  Ref<Text> placeholder;
  std::string text;
  int character_limit = 32;  // in characters (UTF-8 code points); 0 for none
  bool interactable = true;
  Color selection_color{0.95f, 0.7f, 0.24f, 1.f};  // the text while it is all selected

  template <class V>
  void Fields(V& v) {
    v("text_component", text_component);
    v("placeholder", placeholder);
    v("text", text);
    v("character_limit", character_limit);
    v("interactable", interactable);
    v("selection_color", selection_color);
  }

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;  // the edit is over (return, escape, a click elsewhere)
  Event<const std::string&> onSubmit;   // return pressed

  void SetText(const std::string& value);
  const std::string& GetText() const { return text; }
  void Focus();
  void Unfocus();
  bool IsFocused() const { return focused_; }
  bool IsAllSelected() const { return focused_ && select_all_; }

  // The field being edited, or none.
  static InputField* GetFocused() { return focused_field_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& data) override;

 private:
  void Refresh();
  void Edit(const std::string& value);

  bool focused_ = false;
  bool select_all_ = false;
  bool clicked_this_frame_ = false;
  Color text_color_ = Color::White();  // the text's own colour, taken on first use
  bool color_taken_ = false;
  float caret_timer_ = 0.f;
  static inline InputField* focused_field_ = nullptr;
};

// Counts UTF-8 code points; PopLastCodePoint removes the last one.
size_t Utf8Length(const std::string& s);
void Utf8PopBack(std::string& s);

}  // namespace engine
