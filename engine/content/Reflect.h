#pragma once
// KESTRIN_REFLECT(Class) inside a class body gives it a type name, routes
// Read/Write to its Fields template and registers the class by name, so
// content can create it. Every reflected class defines Fields (calling its
// base's Fields first), or inherits its base's.

#include "engine/content/Serialize.h"
#include "engine/content/TypeRegistry.h"

#define KESTRIN_REFLECT(Class) KESTRIN_REFLECT_NAMED(Class, #Class)

// The same, registered under another name than the class's own.
#define KESTRIN_REFLECT_NAMED(Class, Name)                                                  \
 public:                                                                                    \
  static constexpr const char* kTypeName = Name;                                            \
  const char* TypeName() const override { return Name; }                                    \
  void Read(::engine::JsonReader& r) override { this->Fields(r); }                          \
  void Write(::engine::JsonWriter& w) const override { const_cast<Class*>(this)->Fields(w); } \
                                                                                            \
 private:                                                                                   \
  static inline const bool kestrin_registered_ = ::engine::TypeRegistry::Register<Class>(Name); \
                                                                                            \
 public:
