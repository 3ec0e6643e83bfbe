#pragma once
// Problems met while loading content: each names the file, the JSON pointer
// inside it and the reason.

#include <string>
#include <vector>

namespace engine {

struct LoadProblem {
  bool error = true;
  std::string file;
  std::string pointer;
  std::string message;
  std::string ToString() const;  // "file: /pointer: message"
};

class LoadReport {
 public:
  // When set, every problem is also written to the log as it is found.
  bool log_immediately = false;

  void Error(const std::string& file, const std::string& pointer, const std::string& message);
  void Warning(const std::string& file, const std::string& pointer, const std::string& message);
  void Add(const LoadProblem& p);

  const std::vector<LoadProblem>& problems() const { return problems_; }
  int error_count() const { return errors_; }
  int warning_count() const { return warnings_; }
  bool ok() const { return errors_ == 0; }
  bool HasProblemContaining(const std::string& part) const;
  void LogAll() const;

 private:
  std::vector<LoadProblem> problems_;
  int errors_ = 0;
  int warnings_ = 0;
};

// Appends one reference token to a JSON pointer, escaping '~' and '/'.
std::string JsonPointerAppend(const std::string& pointer, const std::string& token);
std::string JsonPointerAppend(const std::string& pointer, size_t index);

}  // namespace engine
