/*
 * Checks the form of URLs without any lookup or request. Both predicates first refuse overlong
 * text and control characters or spaces, then compare the scheme, then look at what follows "://".
 */
#include "engine/platform/Url.h"

#include <cctype>

#include "engine/core/Strings.h"

namespace engine {

namespace {
constexpr size_t kMaxUrlLength = 2048;

bool HasBadCharacters(std::string_view url) {
  for (char c : url) {
    // Unsigned, so that bytes of 0x80 and up do not turn negative where char is signed and count
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return true;
  }
  return false;
}

// The part after "scheme://", or npos when the URL is not written that way.
size_t AuthorityStart(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size() + 3 || url.substr(scheme.size(), 3) != "://") return std::string_view::npos;
  return scheme.size() + 3;
}
}  // namespace

std::string UrlScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
  for (size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
  }
  return ToLower(url.substr(0, colon));
}

bool IsWebUrl(std::string_view url) {
  if (url.size() > kMaxUrlLength || HasBadCharacters(url)) return false;
  const std::string scheme = UrlScheme(url);
  if (scheme != "http" && scheme != "https") return false;
  const size_t host = AuthorityStart(url, scheme);
  if (host == std::string_view::npos || host >= url.size()) return false;
  const char first = url[host];
  return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

bool IsFileUrl(std::string_view url) {
  if (url.size() > kMaxUrlLength || HasBadCharacters(url)) return false;
  return UrlScheme(url) == "file" && AuthorityStart(url, "file") != std::string_view::npos;
}

}  // namespace engine
