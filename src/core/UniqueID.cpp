#include "core/UniqueID.h"

#include <unordered_set>

#include "core/PlayerData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(UniqueID)

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Objects without a uid are only worth a warning when they were in the scene
// from the start, not when created later in play.
constexpr double kLaunchWindow = 0.1;
}  // namespace

std::string UniqueID::GenerateUniqueID(int min, int max) {
  int n = engine::Random::Range(min, max);
  std::string out;
  out.reserve(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) out += kAlphabet[engine::Random::Range(0, 62)];
  return out;
}

void UniqueID::GenerateAll(const std::vector<UniqueID*>& objs) {
  std::unordered_set<std::string> seen;
  for (UniqueID* u : objs) {
    if (!u || u->unique_id.empty()) continue;
    if (!seen.insert(u->unique_id).second) u->unique_id.clear();
  }
  for (UniqueID* u : objs) {
    if (!u || !u->unique_id.empty()) continue;
    std::string candidate;
    do {
      candidate = GenerateUniqueID(11, 17);
    } while (candidate.empty() || seen.count(candidate) > 0);
    u->unique_id = u->uid_prefix + candidate;
    seen.insert(candidate);
  }
}

void UniqueID::ClearAll(const std::vector<UniqueID*>& objs) {
  for (UniqueID* u : objs)
    if (u) u->unique_id.clear();
}

bool UniqueID::HasID(const std::string& id) { return dict_id.count(id) > 0; }

engine::GameObject* UniqueID::GetByID(const std::string& id) {
  auto it = dict_id.find(id);
  return it == dict_id.end() ? nullptr : it->second->gameObject();
}

UniqueID::~UniqueID() { Unregister(); }

void UniqueID::Register() {
  Unregister();
  if (unique_id.empty()) return;
  dict_id[unique_id] = this;
  registered_as_ = unique_id;
}

// The key this component went in under may differ from unique_id by now
// (GenerateAll and ClearAll change uids behind the registry's back, and a
// component that never woke is destroyed without OnDestroy): drop it so the
// registry never points at a freed component.
void UniqueID::Unregister() {
  auto it = dict_id.find(registered_as_);
  if (it != dict_id.end() && it->second == this) dict_id.erase(it);
  registered_as_.clear();
}

void UniqueID::SetUID(const std::string& uid) {
  unique_id = uid;
  Register();
  sub_dict.clear();
}

void UniqueID::GenerateUID() { SetUID(uid_prefix + GenerateUniqueID(11, 17)); }

void UniqueID::GenerateUIDEditor() { unique_id = uid_prefix + GenerateUniqueID(11, 17); }

std::string UniqueID::GetSubUID(const std::string& sub_tag) {
  auto it = sub_dict.find(sub_tag);
  if (it != sub_dict.end()) return it->second;
  if (unique_id.empty()) return "";
  std::string sub = unique_id + "_" + sub_tag;
  sub_dict.emplace(sub_tag, sub);
  return sub;
}

void UniqueID::RemoveAllSubUIDs() {
  if (PlayerData* pdata = PlayerData::Get())
    for (const auto& [tag, sub] : sub_dict) pdata->RemoveAllCustom(sub);
  sub_dict.clear();
}

void UniqueID::Hide() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->HideObject(unique_id);
  gameObject()->SetActive(false);
}

void UniqueID::Show() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->ShowObject(unique_id);
  gameObject()->SetActive(true);
}

void UniqueID::Awake() { Register(); }

void UniqueID::Start() {
  if (!unique_id.empty()) {
    PlayerData* pdata = PlayerData::Get();
    if (pdata && pdata->IsObjectHidden(unique_id)) gameObject()->SetActive(false);
  } else if (engine::Time::realtime_since_startup < kLaunchWindow) {
    engine::Log::Warning("UID is empty on " + gameObject()->name +
                         ". Make sure to generate UIDs with Kestrin->Generate UID");
  }
}

// Only this component's own entry goes: another object may hold the uid by
// now (a rebuilt world reuses the uids of the one it replaces).
void UniqueID::OnDestroy() { Unregister(); }

}  // namespace Kestrin
