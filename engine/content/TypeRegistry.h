#pragma once
// Classes that content can name ("type": "Destructible", "kind": "ItemData")
// register here by their type name, explicitly (see Reflect.h). Registering
// a class again does nothing; another class under a taken name is an error:
// it is logged and kept in Duplicates(), and the first class keeps the name.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/content/Reflected.h"

namespace engine {

class TypeRegistry {
 public:
  using CreateFn = std::unique_ptr<Reflected> (*)();

  struct Entry {
    std::string name;
    CreateFn create;           // null for abstract classes
    const std::type_info* type;  // the class registered under the name
  };

  // Reflected classes under their own type names.
  template <class T>
  static bool Register() {
    return Register<T>(T::kTypeName);
  }
  template <class... T>
  static void RegisterAll() {
    (Register<T>(), ...);
  }
  template <class T>
  static bool Register(const char* name) {
    CreateFn fn = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      fn = [] { return std::unique_ptr<Reflected>(new T()); };
    return Add(name, fn, typeid(T));
  }
  // False when the name belongs to another class.
  static bool Add(const char* name, CreateFn fn, const std::type_info& type);

  static const Entry* Find(std::string_view name);
  static std::unique_ptr<Reflected> Create(std::string_view name);
  static std::vector<std::string> Names();
  // Names a second registration of a class name got (a build problem).
  static const std::vector<std::string>& Duplicates();
};

}  // namespace engine
