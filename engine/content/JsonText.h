#pragma once
// JSON text read with limits, for every file the game reads as JSON. Next to
// nlohmann's own parser it stops at a nesting depth (deep documents would
// overflow the stack in every recursive walk after it), names the JSON
// pointer of a syntax error, reports numbers beyond double as an error
// rather than throwing, and finds members named twice in one object (the
// parser would keep the last one silently).

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonTextLimits {
  size_t max_depth = 64;  // objects and lists inside each other
};

struct JsonTextResult {
  std::string message;  // why the text could not be read; empty when it could
  std::string pointer;  // where
  struct Duplicate {
    std::string pointer;  // the member named again
    std::string key;
  };
  std::vector<Duplicate> duplicates;  // the later value is the one kept
  bool ok() const { return message.empty(); }
};

// False (out untouched) when the text is not one JSON value within the limits.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextResult& result,
                   const JsonTextLimits& limits = {});

}  // namespace engine
