// The one-line text field: a click takes the keyboard and selects the text,
// typing replaces or extends it within the limit, backspace removes whole
// characters, return submits, and a click elsewhere ends the edit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/UITestUtil.h"

using namespace engine;

namespace {

class InputFieldTest : public test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    GameObject* go = Element("Field", nullptr, Vec2(0.f, 100.f), Vec2(300.f, 40.f));
    go->AddComponent<Image>();
    field = go->AddComponent<InputField>();
    label = Element("Text", go, Vec2(0.f), Vec2(300.f, 40.f))->AddComponent<Text>();
    label->raycast_target = false;
    field->text_component = label;
    field->character_limit = 6;
    field->SetText("player");
    ButtonAt("Elsewhere", nullptr, Vec2(0.f, -200.f), Vec2(100.f, 40.f));
    field->onEndEdit.Subscribe([this](const std::string& t) { ended.push_back(t); });
    field->onSubmit.Subscribe([this](const std::string& t) { submitted.push_back(t); });
    StepFrames(1);
  }
  void Type(const std::string& text) {
    Frame([&] { Input::InjectText(text); });
  }
  void Key(KeyCode k) {
    Frame([&] { Input::InjectKeyDown(k); });
    Frame([&] { Input::InjectKeyUp(k); });
  }

  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> ended, submitted;
};

TEST_F(InputFieldTest, AClickSelectsTheTextAndTypingReplacesItWithinTheLimit) {
  Click(Screen({0.f, 100.f}));
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(field->IsAllSelected());
  EXPECT_TRUE(Input::IsTextInputActive());
  EXPECT_EQ(InputField::GetFocused(), field);

  Type("m");
  EXPECT_EQ(field->text, "m");
  Type("ine\x01 \xc3\xa9t\xc3\xa9");  // a control character never goes in; é counts as one
  EXPECT_EQ(field->text, "mine \xc3\xa9");
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text, "mine ");
  EXPECT_EQ(label->text.rfind("mine ", 0), 0u);  // the label shows it (with a caret)

  Key(KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Input::IsTextInputActive());
  EXPECT_EQ(label->text, "mine ");
  EXPECT_EQ(submitted, std::vector<std::string>{"mine "});
  EXPECT_EQ(ended, std::vector<std::string>{"mine "});
}

TEST_F(InputFieldTest, BackspaceOnTheSelectionClearsItAndAClickElsewhereEndsTheEdit) {
  Click(Screen({0.f, 100.f}));
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text, "");
  Type("ab");
  EXPECT_TRUE(field->IsFocused());
  Click(Screen({0.f, -200.f}));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"ab"});
  EXPECT_TRUE(submitted.empty());
  // Hidden while editing: the keyboard goes back to the game.
  Click(Screen({0.f, 100.f}));
  ASSERT_TRUE(field->IsFocused());
  field->gameObject()->SetActive(false);
  EXPECT_FALSE(Input::IsTextInputActive());
}

}  // namespace
