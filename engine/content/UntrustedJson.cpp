/*
 * Parses text into a Json value and reports parse errors and excess nesting as false with a
 * message, leaving out null.
 */
#include "engine/content/UntrustedJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/Strings.h"

namespace engine {

bool ParseUntrustedJson(std::string_view text, Json& out, std::string& error, int max_depth) {
  bool too_deep = false;
  // The parser calls back as it goes; past the cap everything is discarded.
  Json::parser_callback_t limit = [&](int depth, Json::parse_event_t event, Json&) {
    // Once set, the flag discards whatever follows, yet the parser still reads to the end, so
    // malformed text is reported as not JSON even if it is also too deep.
    if (depth > max_depth) too_deep = true;
    return !too_deep;
  };
  try {
    out = Json::parse(text.begin(), text.end(), limit, true, false);
  } catch (const Json::exception& e) {
    out = Json();
    error = "not JSON: " + ForLog(e.what(), 160);
    return false;
  }
  if (too_deep) {
    out = Json();
    error = "nested deeper than " + std::to_string(max_depth) + " levels";
    return false;
  }
  return true;
}

}  // namespace engine
