#pragma once
// HTTP GET for the game's online pieces (remote settings, cross-promotion
// icons, the internet check). Transfers run off the main thread; a result is
// handed to its request on the main thread when the platform services are
// polled (once a frame, before the scene steps), so a routine simply waits:
//
//   engine::HttpRequest icon = engine::PlatformServices::Http().Get(url, options);
//   co_await icon.Wait();
//   if (icon.response().ok()) ...
//
// Dropping the request (its routine or component went with the scene)
// cancels the transfer. Only http and https URLs are fetched, and file URLs
// where the caller allows them.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

struct HttpOptions {
  float timeout_seconds = 10.f;  // the whole transfer
  float connect_timeout_seconds = 5.f;
  size_t max_bytes = 1u << 20;   // a longer body fails the request
  int max_redirects = 3;
  bool head_only = false;        // HEAD: the status without a body
  bool allow_file_urls = false;  // for URLs the game's own configuration names
};

enum class HttpError {
  None,
  BadUrl,        // not an URL this client fetches
  NoConnection,  // the host could not be resolved or reached
  Timeout,
  Transfer,      // any other failure on the way
  Status,        // the server answered 400 or above
  TooLarge,
  Offline,       // the game runs without network
};

struct HttpResponse {
  HttpError error = HttpError::None;
  int status = 0;          // the HTTP status, 0 when none came
  std::string body;
  std::string error_text;  // one line for the log; empty on success
  bool ok() const { return error == HttpError::None; }
};

// What a request, its client and the transfer thread share.
struct HttpCall {
  std::atomic<bool> cancelled{false};
  // Main thread only.
  bool done = false;
  HttpResponse response;
  std::function<void(const HttpResponse&)> on_done;
};

class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<HttpCall> call) : call_(std::move(call)) {}
  HttpRequest(HttpRequest&& o) noexcept = default;
  HttpRequest& operator=(HttpRequest&& o) noexcept;  // cancels the request it held
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { Cancel(); }

  bool valid() const { return call_ != nullptr; }
  bool done() const { return call_ && call_->done; }
  // The result once done (an empty response before).
  const HttpResponse& response() const;
  // Nothing is delivered afterwards; the transfer is dropped.
  void Cancel();
  // co_await request.Wait(): resumes on the frame the result arrives.
  WaitUntil Wait() const;
  // Runs on the main thread with the result (at once when it is already there).
  void Then(std::function<void(const HttpResponse&)> done);

 private:
  std::shared_ptr<HttpCall> call_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  HttpRequest Get(const std::string& url, const HttpOptions& options = {});
  // Hands finished transfers to their requests. Main thread, once a frame.
  void Poll();
  // Some request is still waiting for its result. Main thread.
  bool Busy();
  virtual const char* Name() const = 0;

 protected:
  // Starts the transfer of a checked URL; the result comes back via Finish.
  virtual void StartTransfer(std::shared_ptr<HttpCall> call, std::string url, HttpOptions options) = 0;
  // Any thread.
  void Finish(std::shared_ptr<HttpCall> call, HttpResponse response);

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::shared_ptr<HttpCall>, HttpResponse>> finished_;
  std::vector<std::weak_ptr<HttpCall>> asked_;  // main thread
};

// No network: every request fails as Offline (headless tests, --offline).
class NullHttpClient : public HttpClient {
 public:
  const char* Name() const override { return "offline"; }

 protected:
  void StartTransfer(std::shared_ptr<HttpCall> call, std::string url, HttpOptions options) override;
};

}  // namespace engine
