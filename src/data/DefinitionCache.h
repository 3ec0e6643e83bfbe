#pragma once
// T::Get(id) remembered beside a record until T's registry changes: the
// per-frame decay passes look up every stack, dropped item and construction.
// T provides `static T* Get(const std::string&)`, `static uint32_t
// RegistryVersion()` and an `id` member. Copies keep the remembered
// definition; it is checked against the id at every use, so a record whose
// id was assigned directly finds its own.

#include <cstdint>
#include <cstring>
#include <string>

namespace Kestrin {

template <class T>
class DefinitionCache {
 public:
  T* Get(const std::string& id) const {
    if (definition_ && version_ == T::RegistryVersion() && SameId(definition_->id, id)) return definition_;
    definition_ = T::Get(id);
    version_ = T::RegistryVersion();
    return definition_;
  }

 private:
  // Ids are short, so a few overlapping word compares beat a call to memcmp.
  static bool SameId(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8)
        if (Load<uint64_t>(p + i) != Load<uint64_t>(q + i)) return false;
      return Load<uint64_t>(p + n - 8) == Load<uint64_t>(q + n - 8);
    }
    if (n >= 4) return Load<uint32_t>(p) == Load<uint32_t>(q) && Load<uint32_t>(p + n - 4) == Load<uint32_t>(q + n - 4);
    for (size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }
  template <class W>
  static W Load(const char* at) {
    W w;
    std::memcpy(&w, at, sizeof w);
    return w;
  }

  mutable T* definition_ = nullptr;
  mutable uint32_t version_ = 0;
};

}  // namespace Kestrin
