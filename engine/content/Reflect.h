#pragma once
// Reflection of a class takes two lines: KESTRIN_REFLECT(Class) inside the
// class body, and KESTRIN_REFLECT_IMPL(Class) in its .cpp. Together they give
// the class a type name and route Read/Write to its Fields template. Every
// reflected class defines Fields (calling its base's Fields first), or
// inherits its base's. Read/Write are compiled in the .cpp so that classes
// may point at each other (an item names its plant, the plant its item).
//
// For content to create a class by name ("type"/"kind": "Class") it is
// registered once, explicitly: engine::RegisterEngineTypes() lists the
// engine's, Kestrin::RegisterGameFeatures() the game's, and a program or a
// test registers its own with TypeRegistry::Register<Class>().
//
// The reader and writer are only declared here, so that headers stay free of
// the JSON library: the .cpp with KESTRIN_REFLECT_IMPL includes
// engine/content/Serialize.h.

#include "engine/content/EnumNames.h"
#include "engine/content/JsonFwd.h"
#include "engine/content/LoadReport.h"
#include "engine/content/Reflected.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

#define KESTRIN_REFLECT(Class) KESTRIN_REFLECT_NAMED(Class, #Class)

// The same, registered under another name than the class's own.
#define KESTRIN_REFLECT_NAMED(Class, Name)                 \
 public:                                                   \
  static constexpr const char* kTypeName = Name;           \
  const char* TypeName() const override { return Name; }   \
  void Read(::engine::JsonReader& r) override;             \
  void Write(::engine::JsonWriter& w) const override;

// In the class's .cpp, inside the class's namespace.
#define KESTRIN_REFLECT_IMPL(Class)                              \
  void Class::Read(::engine::JsonReader& r) { this->Fields(r); } \
  void Class::Write(::engine::JsonWriter& w) const { const_cast<Class*>(this)->Fields(w); }
