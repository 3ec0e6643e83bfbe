#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::vector<std::string> Split(std::string_view text, char sep);
std::string_view Trim(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
std::string ToLower(std::string_view text);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
// Shortest text that reads back as the same float ("0.1", "24", "1e-05").
std::string FormatFloat(double v);
bool ParseInt(std::string_view text, long long& out);
bool ParseFloat(std::string_view text, double& out);
// Text from outside (a downloaded document, a URL) made safe for one log
// line: control characters become '?', and it is cut at `max_length` bytes.
std::string ForLog(std::string_view text, size_t max_length = 200);
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
