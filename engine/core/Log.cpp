/*
 * Sends each line to the innermost live capture, if there is one, and to standard error when level
 * and capture allow. Captures form a stack through g_capture and previous_, so they must be
 * destroyed in the reverse order of their creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
LogLevel g_console_level = LogLevel::Info;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetConsoleLevel(LogLevel level) { g_console_level = level; }
LogLevel Log::GetConsoleLevel() { return g_console_level; }

void Log::Write(LogLevel level, std::string_view text) {
  bool print = level >= g_console_level;
  // Recorded whatever the level test said, so a capture also sees lines the console drops; without
  // echo it silences the console.
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(text)});
    print = print && g_capture->echo_;
  }
  if (!print) return;
  // Standard output is the program's own (a state summary, a tool's
  // report); the log never mixes into it.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// previous_ takes the old g_capture before this capture replaces it.
LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  // The comparison adds 1 or 0.
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
  for (const auto& l : lines_)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace engine
