/*
 * Lets a URL through only when IsWebUrl accepts it, then leaves the actual opening to the
 * subclass's OpenChecked: SDL, or just a log line.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/Url.h"

namespace engine {

bool UrlOpener::Open(const std::string& url) {
  if (!IsWebUrl(url)) {
    Log::Warning("Refused to open \"" + ForLog(url) + "\": only http and https URLs are opened");
    return false;
  }
  // Recorded before the attempt, so a URL that then fails to open is still listed.
  opened_.push_back(url);
  return OpenChecked(url);
}

bool SystemUrlOpener::OpenChecked(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("Could not open " + ForLog(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool NullUrlOpener::OpenChecked(const std::string& url) {
  Log::Info("Opening " + url + " (no browser in this run)");
  return true;
}

}  // namespace engine
