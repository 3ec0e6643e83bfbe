/*
 * Splits, joins, parses, formats and checks text, byte by byte and without keeping any state. The
 * number parsers trim the ends first and then demand that the whole rest is a number.
 */
#include "engine/core/Strings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t pos = text.find(sep, start);
    // "a,,b" split at commas gives three parts, the middle one empty, and an empty text gives one
    // empty part.
    out.emplace_back(text.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first; otherwise the subtraction would wrap below zero.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string FormatFloat(double v) {
  char buf[64];
  for (int precision = 6; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    // The first precision that reads back the same value wins: 0.1 stays "0.1", and 17 digits are
    // enough for any finite double.
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

bool ParseInt(std::string_view text, long long& out) {
  text = Trim(text);
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The end check refuses "12x"; an overflowing number fails through ec.
  return ec == std::errc() && p == text.data() + text.size();
}

bool ParseFloat(std::string_view text, double& out) {
  // strtod needs a terminated string, which a view does not promise.
  std::string s(Trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  // out can be written even on failure: "12x" stores 12 and returns false.
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

std::string ForLog(std::string_view text, size_t max_length) {
  std::string out;
  const bool cut = text.size() > max_length;
  if (cut) text = text.substr(0, max_length);
  out.reserve(text.size() + 3);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters, line breaks included, would break the one-line log.
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (cut) out += "...";
  return out;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p++;
    if (c < 0x80) continue;
    int more;
    unsigned cp, min;
    if ((c & 0xE0) == 0xC0) {
      // min is the smallest code point that needs this many bytes; a smaller one is an overlong
      // form.
      more = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += more;
    // The bytes C0 AF decode to 0x2F, below min 0x80, so they are refused; so are surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace engine
