#pragma once
// The JSON value type and the reading and writing contexts, declared only:
// headers that reflect a class or load an asset name them without pulling
// the JSON library in. Serialize.h defines them.

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

class JsonPath;
class JsonReader;
class JsonWriter;
struct ReadContext;
struct WriteContext;

}  // namespace engine
