#pragma once
// Lists as JSON, in the wrapped form {"Items": [...]}, through the engine's
// JSON reading and writing of records. The text may come from outside (the
// remote settings), so reading never throws: a text that is not such a list
// gives an empty one and the reason.

#include <string>
#include <vector>

#include "engine/content/Serialize.h"
#include "engine/content/UntrustedJson.h"

class JsonHelper {
 public:
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    std::vector<T> items;
    std::string error;
    FromJson(json, items, error);
    return items;
  }

  // False with the first problem met. Members of the wrong type read as
  // empty; the items are kept and the problem is still reported.
  template <class T>
  static bool FromJson(const std::string& json, std::vector<T>& items, std::string& error) {
    items.clear();
    engine::Json doc;
    if (!engine::ParseUntrustedJson(json, doc, error)) return false;
    if (!doc.is_object()) {
      error = "expected an object with \"Items\", got " + engine::DescribeJson(doc);
      return false;
    }
    Wrapper<T> wrapper;
    engine::LoadReport report;
    engine::FromJson(doc, wrapper, &report);
    items = std::move(wrapper.Items);
    if (report.problems().empty()) return true;
    const engine::LoadProblem& first = report.problems().front();
    error = first.pointer.empty() ? first.message : first.pointer + ": " + first.message;
    return false;
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& items, bool pretty_print = false) {
    Wrapper<T> wrapper;
    wrapper.Items = items;
    return engine::ToJson(wrapper).dump(pretty_print ? 4 : -1);
  }

 private:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
    template <class V>
    void Fields(V& v) {
      v("Items", Items);
    }
  };
};
