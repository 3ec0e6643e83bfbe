#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
  std::unordered_map<std::string, TypeRegistry::Entry> entries;
  std::vector<std::string> duplicates;
};
// Function-local so that registrations from static initialisers in any
// order find it constructed.
Registry& Get() {
  static Registry r;
  return r;
}
}  // namespace

bool TypeRegistry::Add(const char* name, CreateFn fn) {
  auto& r = Get();
  auto [it, inserted] = r.entries.try_emplace(name, Entry{name, fn});
  if (!inserted) r.duplicates.push_back(name);
  return inserted;
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) {
  auto& r = Get();
  auto it = r.entries.find(std::string(name));
  return it == r.entries.end() ? nullptr : &it->second;
}

std::unique_ptr<Reflected> TypeRegistry::Create(std::string_view name) {
  const Entry* e = Find(name);
  return e && e->create ? e->create() : nullptr;
}

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [k, v] : Get().entries) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<std::string>& TypeRegistry::Duplicates() { return Get().duplicates; }

}  // namespace engine
