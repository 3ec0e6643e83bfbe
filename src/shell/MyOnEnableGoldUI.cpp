#include "shell/MyOnEnableGoldUI.h"

#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Text.h"
#include "shell/MyGold.h"

KESTRIN_REFLECT_IMPL(MyOnEnableGoldUI)

void MyOnEnableGoldUI::OnEnable() {
  if (engine::Text* t = goldUi.get()) t->text = std::to_string(engine::StoredSettings::GetInt(MyGold::kBankKey, 0));
}
