/*
 * Keeps posted messages in two in-memory lists, one with timestamps for the screen and one with
 * plain texts. Posting feeds both. Age is judged only when the current messages are asked for, so
 * no timer has to expire them.
 */
#include "engine/platform/Notices.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
struct Posted {
  std::string text;
  double at;
};
std::vector<Posted>& List() {
  static std::vector<Posted> list;
  return list;
}
std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}
constexpr size_t kMaxKept = 64;
}  // namespace

void Notices::Post(const std::string& text) {
  auto& list = List();
  // At 64 entries the oldest makes room, which keeps the list in posting order.
  if (list.size() >= kMaxKept) list.erase(list.begin());
  list.push_back({text, Time::realtime_since_startup});
  if (Texts().size() < kMaxKept) Texts().push_back(text);
}

std::vector<std::string> Notices::Current() {
  std::vector<std::string> out;
  for (const Posted& p : List())
    if (Time::realtime_since_startup - p.at < kShowSeconds) out.push_back(p.text);
  return out;
}

const std::vector<std::string>& Notices::All() { return Texts(); }

void Notices::Clear() {
  List().clear();
  Texts().clear();
}

}  // namespace engine
