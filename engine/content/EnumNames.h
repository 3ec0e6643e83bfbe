#pragma once
// Names of enumeration values in content files, declared next to the enum:
//   KESTRIN_ENUM_NAMES(ItemType, {"Basic", 0}, {"Consumable", 10})
// Light on purpose: headers declare their enums' names without the JSON
// reader and writer (Serialize.h).

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct EnumEntry {
  const char* name;
  long long value;
};

struct EnumTable {
  const char* type_name;
  std::vector<EnumEntry> entries;
  const char* NameOf(long long value) const;  // null when unnamed
  bool Parse(std::string_view name, long long& value) const;
  bool HasValue(long long value) const;
  std::string Names() const;  // "Basic, Consumable, Equipment"
};

// Names an enumeration for content files. Put it in the enum's namespace:
//   KESTRIN_ENUM_NAMES(ItemType, {"Basic", 0}, {"Consumable", 10})
#define KESTRIN_ENUM_NAMES(E, ...)                                        \
  inline const ::engine::EnumTable& KestrinEnumTable(E*) {                \
    static const ::engine::EnumTable table{#E, {__VA_ARGS__}};            \
    return table;                                                         \
  }

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires {
  { KestrinEnumTable(static_cast<E*>(nullptr)) } -> std::same_as<const EnumTable&>;
};

template <class E>
const EnumTable* EnumTableOf() {
  if constexpr (HasEnumNames<E>)
    return &KestrinEnumTable(static_cast<E*>(nullptr));
  else
    return nullptr;
}

template <class E>
const char* EnumName(E value) {
  const EnumTable* t = EnumTableOf<E>();
  return t ? t->NameOf(static_cast<long long>(value)) : nullptr;
}

}  // namespace engine
