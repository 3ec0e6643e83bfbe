/*
 * Collects the problems met while content loads and builds the JSON pointers that locate them.
 * Error and Warning both go through Add, which stores, counts and optionally logs each problem, so
 * the counts always match the list.
 */
#include "engine/content/LoadReport.h"

#include "engine/core/Log.h"

namespace engine {

std::string LoadProblem::ToString() const {
  std::string out = file;
  if (!pointer.empty()) out += ": " + pointer;
  out += ": " + message;
  return out;
}

void LoadReport::Add(const LoadProblem& p) {
  problems_.push_back(p);
  if (p.error)
    ++errors_;
  else
    ++warnings_;
  if (log_immediately) {
    if (p.error)
      Log::Error(p.ToString());
    else
      Log::Warning(p.ToString());
  }
}

void LoadReport::Error(const std::string& file, const std::string& pointer, const std::string& message) {
  Add({true, file, pointer, message});
}

void LoadReport::Warning(const std::string& file, const std::string& pointer, const std::string& message) {
  Add({false, file, pointer, message});
}

// Searches the full "file: /pointer: message" text, so a file name or pointer can match too.
bool LoadReport::HasProblemContaining(const std::string& part) const {
  for (const auto& p : problems_)
    if (p.ToString().find(part) != std::string::npos) return true;
  return false;
}

void LoadReport::LogAll() const {
  for (const auto& p : problems_) {
    if (p.error)
      Log::Error(p.ToString());
    else
      Log::Warning(p.ToString());
  }
}

std::string JsonPointerAppend(const std::string& pointer, const std::string& token) {
  std::string out = pointer;
  out += '/';
  // One pass over the token keeps the '~' of an escape from being escaped again: "a/b~c" becomes
  // "/a~1b~0c".
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string JsonPointerAppend(const std::string& pointer, size_t index) {
  return pointer + "/" + std::to_string(index);
}

}  // namespace engine
