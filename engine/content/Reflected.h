#pragma once
// The polymorphic face of reflection: components and assets can be read from
// and written to JSON through their declared fields without knowing their
// concrete type. The field lists themselves are templates (see Serialize.h).

namespace engine {

class JsonReader;
class JsonWriter;

class Reflected {
 public:
  virtual ~Reflected() = default;
  virtual const char* TypeName() const { return "Reflected"; }
  virtual void Read(JsonReader&) {}
  virtual void Write(JsonWriter&) const {}
};

}  // namespace engine
