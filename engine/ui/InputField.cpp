/*
 * Runs the edit of a text box, with one field at a time holding the keyboard through the static
 * focused_field_. Update gathers the frame's deletions and typed characters in a copy of the text
 * and passes it to Edit, which stores it and raises the change event. Return, escape, an outside
 * press, disabling and focus moving to another field all end in Unfocus. Refresh copies the
 * resulting state into the Text and the placeholder.
 */
#include "engine/ui/InputField.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

KESTRIN_REFLECT_IMPL(InputField)

namespace {
constexpr float kCaretBlink = 0.5f;  // seconds on, seconds off

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// Counts the bytes that start a code point: "é" is the two bytes C3 A9, and only C3 counts, giving
// 1.
size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += !IsContinuation(c);
  return n;
}

// Strips the trailing continuation bytes, then the lead byte, so "aé" becomes "a"; an empty string
// stays empty.
void Utf8PopBack(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

void InputField::Start() { Refresh(); }

// Neither raises onValueChanged nor applies character_limit; both belong to typed edits.
void InputField::SetText(const std::string& value) {
  text = value;
  Refresh();
}

void InputField::Focus() {
  if (focused_) return;
  // The old field goes first: its Unfocus stops text input, which would otherwise undo the start
  // below.
  if (focused_field_ && focused_field_ != this) focused_field_->Unfocus();
  focused_ = true;
  select_all_ = !text.empty();
  caret_timer_ = 0.f;
  focused_field_ = this;
  Input::StartTextInput();
  Refresh();
}

void InputField::Unfocus() {
  if (!focused_) return;

  focused_ = false;
  select_all_ = false;
  if (focused_field_ == this) {
    focused_field_ = nullptr;
    Input::StopTextInput();
  }
  Refresh();
  // Raised last, with the focus already released, so a handler can focus another field.
  onEndEdit.Raise(text);
}

void InputField::OnDisable() { Unfocus(); }

// Clears the shared pointer so that it cannot dangle, without raising onEndEdit.
void InputField::OnDestroy() {
  if (focused_field_ == this) {
    focused_field_ = nullptr;
    Input::StopTextInput();
  }
}

void InputField::OnPointerClick(PointerEventData& d) {
  if (d.button != PointerButton::Left || !interactable || !CanvasGroup::Resolve(gameObject()).interactable) return;
  clicked_this_frame_ = true;
  if (focused_)
    select_all_ = false;  // a second click puts the caret at the end
  else
    Focus();
}

void InputField::Edit(const std::string& value) {
  if (value == text) return;
  text = value;
  onValueChanged.Raise(text);
}

void InputField::Update() {
  // Taken and cleared even without focus, so an old click cannot mask a later outside press.
  const bool clicked = clicked_this_frame_;
  clicked_this_frame_ = false;
  if (!focused_) return;
  caret_timer_ += Time::unscaled_delta_time;

  std::string value = text;
  if (Input::GetTextKeyDown(KeyCode::Backspace) || Input::GetTextKeyDown(KeyCode::Delete)) {
    Input::ConsumeKeyDown(KeyCode::Backspace);
    Input::ConsumeKeyDown(KeyCode::Delete);
    if (select_all_)
      value.clear();
    else
      Utf8PopBack(value);
    select_all_ = false;
  }
  const std::string& typed = Input::input_string();

  if (!typed.empty()) {
    if (select_all_) value.clear();
    select_all_ = false;
    size_t start = 0;
    while (start < typed.size()) {
      size_t end = start + 1;
      while (end < typed.size() && IsContinuation(static_cast<unsigned char>(typed[end]))) ++end;
      const std::string cp = typed.substr(start, end - start);
      start = end;
      if (static_cast<unsigned char>(cp[0]) < 0x20) continue;  // control characters never go in
      if (character_limit > 0 && Utf8Length(value) >= static_cast<size_t>(character_limit)) break;
      value += cp;
    }
  }
  Edit(value);

  // The key that ends the edit is the field's: the game does not see it too.
  if (Input::GetTextKeyDown(KeyCode::Return) || Input::GetTextKeyDown(KeyCode::KeypadEnter)) {
    Input::ConsumeKeyDown(KeyCode::Return);
    Input::ConsumeKeyDown(KeyCode::KeypadEnter);
    Unfocus();
    onSubmit.Raise(text);
    return;
  }
  if (Input::GetTextKeyDown(KeyCode::Escape)) {
    Input::ConsumeKeyDown(KeyCode::Escape);
    Unfocus();
    return;
  }
  // A press anywhere else ends the edit (after what was typed this frame went in).
  if (!clicked && Input::GetMouseButtonDown(0)) {
    const EventSystem* events = EventSystem::current();
    const GameObject* over = events ? events->GetHovered() : nullptr;
    bool inside = false;
    // Walks up from the hovered object, so a press on a child of the field counts as inside.
    for (const GameObject* o = over; o && !inside; o = o->parent()) inside = o == gameObject();
    if (!inside) {
      Unfocus();
      return;
    }
  }
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = text_component.get()) {
    // Must be saved before selection_color first overwrites it below.
    if (!color_taken_) {
      text_color_ = t->color;
      color_taken_ = true;
    }
    // A timer of 0.7 gives phase 1 (hidden), 1.2 gives phase 2 (shown).
    const bool caret = focused_ && !select_all_ && static_cast<int>(caret_timer_ / kCaretBlink) % 2 == 0;
    t->text = text + (caret ? "|" : "");
    t->color = select_all_ && focused_ ? selection_color : text_color_;
  }
  if (Text* p = placeholder.get()) p->gameObject()->SetActive(text.empty() && !focused_);
}

}  // namespace engine
