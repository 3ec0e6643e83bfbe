#pragma once
// Classes that content can name ("type": "Destructible", "kind": "ItemData")
// register here by their class name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/Reflected.h"

namespace engine {

class TypeRegistry {
 public:
  using CreateFn = std::unique_ptr<Reflected> (*)();

  struct Entry {
    std::string name;
    CreateFn create;  // null for abstract classes
  };

  template <class T>
  static bool Register(const char* name) {
    CreateFn fn = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      fn = [] { return std::unique_ptr<Reflected>(new T()); };
    return Add(name, fn);
  }
  static bool Add(const char* name, CreateFn fn);

  static const Entry* Find(std::string_view name);
  static std::unique_ptr<Reflected> Create(std::string_view name);
  static std::vector<std::string> Names();
  // Names a second registration of a class name got (a build problem).
  static const std::vector<std::string>& Duplicates();
};

}  // namespace engine
