#pragma once
// One-line log. Tests capture lines and compare them byte for byte.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not printed (they are still captured).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel GetConsoleLevel();
};

// While alive, every line is recorded (and kept off the console unless echo).
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view text) const;            // exact line
  bool ContainsSubstring(std::string_view part) const;
  size_t Count(std::string_view text) const;              // exact line
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  bool echo_;
  LogCapture* previous_;
};

}  // namespace engine
