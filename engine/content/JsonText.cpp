/*
 * Turns JSON text into a tree through nlohmann's SAX interface, so that depth, position and
 * repeated keys can be checked while the text is read. The parser calls Builder once per token;
 * Builder keeps a stack of the open objects and lists, and each value goes into the place Slot
 * gives. A callback that returns false stops the parse, with the reason left in the result. The
 * tree is handed to the caller only after the whole text has passed.
 */
#include "engine/content/JsonText.h"

#include "engine/content/LoadReport.h"

namespace engine {

namespace {
using Json = nlohmann::json;

// Builds the tree as nlohmann's DOM parser does, keeping the path it is at.
class Builder {
 public:
  Builder(Json& root, JsonTextResult& result, const JsonTextLimits& limits)
      : root_(root), result_(result), limits_(limits) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& k) {
    Level& top = levels_.back();
    // The key is copied here, not moved, because the duplicate report and top.key still need it.
    // For {"a":1,"a":2} the second "a" finds the existing member, "/a" is recorded, and 2 replaces
    // 1.
    auto [it, fresh] = top.value->get_ref<Json::object_t&>().try_emplace(k);
    if (!fresh) {
      result_.duplicates.push_back({JsonPointerAppend(Pointer(levels_.size() - 1), k), k});
      it->second = nullptr;  // the later value wins, as everywhere else
    }
    top.key = std::move(k);
    slot_ = &it->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& ex) {
    result_.pointer = Pointer(levels_.size());
    const std::string what = ex.what();
    if (ex.id == 406) {
      result_.message = "number out of range: " + token;
    } else {
      // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
      const size_t at = what.find("parse error");
      result_.message = "syntax error" + (at == std::string::npos ? ": " + what : what.substr(at + 11));
    }
    return false;
  }

 private:
  struct Level {
    // Stays valid while the level is open: a list grows only when it is the innermost level, so no
    // element moves while something inside it is being built.
    Json* value;
    size_t index = 0;  // next element of a list
    std::string key;   // member being read in an object
  };

  // The pointer of what is being read at `depth` levels down.
  std::string Pointer(size_t depth) const {
    // In [10, {"b": ?}] the 10 has moved the list's index to 1 and the object's key is "b", so the
    // error is placed at "/1/b".
    std::string out;
    for (size_t i = 0; i < depth && i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      out = l.value->is_array() ? JsonPointerAppend(out, l.index) : JsonPointerAppend(out, l.key);
    }
    return out;
  }

  Json* Slot() {
    if (levels_.empty()) return &root_;
    Level& top = levels_.back();
    if (top.value->is_array()) {
      auto& list = top.value->get_ref<Json::array_t&>();
      list.emplace_back();
      return &list.back();
    }
    return slot_;
  }

  template <class V>
  bool Put(V&& v) {
    *Slot() = Json(std::forward<V>(v));
    Advance();
    return true;
  }

  bool Open(Json&& empty) {
    // With a limit of 64, the 64th nested container opens and the 65th is refused before anything
    // is stored for it.
    if (levels_.size() >= limits_.max_depth) {
      result_.pointer = Pointer(levels_.size());
      result_.message = "nested deeper than " + std::to_string(limits_.max_depth) + " levels";
      return false;
    }
    Json* at = Slot();
    *at = std::move(empty);
    levels_.push_back({at, 0, {}});
    return true;
  }

  bool Close() {
    // The index of the enclosing list moves on only now, so that paths made inside the element
    // still carried its own index.
    levels_.pop_back();
    Advance();
    return true;
  }

  // A value just ended inside a list: the next one has the next index.
  void Advance() {
    if (!levels_.empty() && levels_.back().value->is_array()) ++levels_.back().index;
  }

  Json& root_;
  JsonTextResult& result_;
  const JsonTextLimits& limits_;
  std::vector<Level> levels_;
  Json* slot_ = nullptr;
};
}  // namespace

bool ParseJsonText(std::string_view text, Json& out, JsonTextResult& result, const JsonTextLimits& limits) {
  result = JsonTextResult{};
  // Parsing fills a local tree, so a failure halfway leaves the caller's value as it was.
  Json tree;
  Builder builder(tree, result, limits);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder) && result.ok();
  if (!ok) {
    // ok() is judged by the message alone, so a failed parse must never leave it empty.
    if (result.ok()) result.message = "syntax error";
    return false;
  }
  out = std::move(tree);
  return true;
}

}  // namespace engine
