#include "shell/MyOnEnableGoldUI.h"

#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Text.h"
#include "shell/MyGold.h"

KESTRIN_REFLECT_IMPL(MyOnEnableGoldUI)

void MyOnEnableGoldUI::OnEnable() {
  shown_.reset();
  Refresh();
}

// Kept up to date while shown: a reward claimed or a character bought shows at once.
void MyOnEnableGoldUI::Update() { Refresh(); }

void MyOnEnableGoldUI::Refresh() {
  const int bank = engine::StoredSettings::GetInt(MyGold::kBankKey, 0);
  if (shown_ == bank) return;
  shown_ = bank;
  if (engine::Text* t = goldUi.get()) t->text = std::to_string(bank);
}
