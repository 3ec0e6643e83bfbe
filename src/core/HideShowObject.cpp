/*
 * Awake finds the UniqueID on the same object, Start uses it to choose the active state, and Show
 * and Hide pass through to it.
 */
#include "core/HideShowObject.h"

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HideShowObject)

void HideShowObject::Awake() { unique_id = GetComponent<UniqueID>(); }

void HideShowObject::Start() {
  PlayerData* pdata = PlayerData::Get();
  // The save is asked only with a uid and player data present; otherwise visible_at_start decides.
  if (HasUID() && pdata && pdata->HasHiddenState(unique_id->unique_id))
    gameObject()->SetActive(!pdata->IsObjectHidden(unique_id->unique_id));
  else
    gameObject()->SetActive(visible_at_start);
  // Reported only in the first 0.1 seconds of the run, so objects started later without a uid stay
  // silent.
  if (!HasUID() && engine::Time::realtime_since_startup < 0.1)
    engine::Log::Error("UID is empty on " + gameObject()->name + ". It is required for HideShowObject");
}

void HideShowObject::Show() {
  if (unique_id) unique_id->Show();
}

void HideShowObject::Hide() {
  if (unique_id) unique_id->Hide();
}

bool HideShowObject::HasUID() const { return unique_id && unique_id->HasUID(); }

}  // namespace Kestrin
