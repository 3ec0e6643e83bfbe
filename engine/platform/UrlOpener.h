#pragma once
// Opens web pages with the system's handler (the browser). Only http and
// https URLs are ever handed on; anything else (file:, javascript:, a
// relative path) is refused and logged.

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // False when refused or when the system could not open it.
  bool Open(const std::string& url);
  // Every URL handed to the system this run, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  virtual const char* Name() const = 0;

 protected:
  virtual bool OpenChecked(const std::string& url) = 0;

 private:
  std::vector<std::string> opened_;
};

// SDL's opener: xdg-open on the desktop, the platform's intent or
// application call on phones.
class SystemUrlOpener : public UrlOpener {
 public:
  const char* Name() const override { return "system"; }

 protected:
  bool OpenChecked(const std::string& url) override;
};

// Headless runs and tests: the URL is logged and recorded, nothing starts.
class NullUrlOpener : public UrlOpener {
 public:
  const char* Name() const override { return "none"; }

 protected:
  bool OpenChecked(const std::string& url) override;
};

}  // namespace engine
