/*
 * Maps type names to factories, so that a name read from content can become an object. One
 * process-wide table, reached through Get, is filled by Add and read by Find, which Create relies
 * on.
 */
#include "engine/content/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Registry {
  std::unordered_map<std::string, TypeRegistry::Entry> entries;
  std::vector<std::string> duplicates;
};
// "Kestrin::Item" rather than the compiler's mangled name.
std::string ClassName(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  // The demangled text is allocated with malloc, hence free; out already holds its own copy.
  std::free(readable);
  return out;
}

Registry& Get() {
  // Built on first use, so a registration that runs during static initialisation still finds a
  // live table.
  static Registry r;
  return r;
}
}  // namespace

bool TypeRegistry::Add(const char* name, CreateFn fn, const std::type_info& type) {
  auto& r = Get();
  auto [it, inserted] = r.entries.try_emplace(name, Entry{name, fn, &type});
  if (inserted || *it->second.type == type) return true;
  r.duplicates.push_back(name);
  Log::Error(std::string("Two types are registered as \"") + name + "\": " + ClassName(*it->second.type) +
             " keeps the name, " + ClassName(type) + " is left out");
  return false;
}

// The pointer stays valid as more types are added: an unordered_map does not move its elements
// when it rehashes, and nothing here erases one.
const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) {
  auto& r = Get();
  auto it = r.entries.find(std::string(name));
  return it == r.entries.end() ? nullptr : &it->second;
}

std::unique_ptr<Reflected> TypeRegistry::Create(std::string_view name) {
  const Entry* e = Find(name);
  // Null both for an unknown name and for a class registered without a factory.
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
