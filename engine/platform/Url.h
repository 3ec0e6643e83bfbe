#pragma once
// Checks on URLs that come from outside (remote settings, the cross-promotion
// list) before anything is fetched or opened.

#include <string>
#include <string_view>

namespace engine {

// The scheme in lower case ("https"), or "" when the text has none (a
// relative URL, a bare path).
std::string UrlScheme(std::string_view url);

// An absolute http or https URL with a host, at most 2048 bytes, without
// spaces or control characters.
bool IsWebUrl(std::string_view url);

// "file://..." (the game's own configuration may point at a local file).
bool IsFileUrl(std::string_view url);

}  // namespace engine
