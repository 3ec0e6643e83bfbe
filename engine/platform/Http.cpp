/*
 * Carries a GET to a transfer and its result back to the main thread, through an HttpCall shared
 * by both sides. Get checks the URL and starts the transfer, Finish queues the result under the
 * mutex from whichever thread has it, and Poll stores it in the call and runs the handler. Because
 * delivery waits for Poll, a handler set right after Get misses nothing, even if the request
 * failed at once.
 */
#include "engine/platform/Http.h"

#include "engine/core/Strings.h"
#include "engine/platform/Url.h"

namespace engine {

namespace {
// Its error is None, so ok() is true on it; done() is what tells a real result from this
// placeholder.
const HttpResponse kNoResponse;
}  // namespace

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    Cancel();
    call_ = std::move(o.call_);
  }
  return *this;
}

const HttpResponse& HttpRequest::response() const { return done() ? call_->response : kNoResponse; }

void HttpRequest::Cancel() {
  if (!call_) return;
  call_->cancelled = true;
  call_->on_done = nullptr;
  call_.reset();
}

WaitUntil HttpRequest::Wait() const {
  // A cancelled or empty request must not hold its routine forever.
  return WaitUntil([call = call_] { return !call || call->done || call->cancelled; });
}

void HttpRequest::Then(std::function<void(const HttpResponse&)> done) {
  if (!call_) return;
  if (call_->done) {
    if (done) done(call_->response);
    return;
  }
  call_->on_done = std::move(done);
}

HttpRequest HttpClient::Get(const std::string& url, const HttpOptions& options) {
  auto call = std::make_shared<HttpCall>();
  if (!IsWebUrl(url) && !(options.allow_file_urls && IsFileUrl(url))) {
    HttpResponse r;
    r.error = HttpError::BadUrl;
    r.error_text = "not an http or https URL: \"" + ForLog(url) + "\"";
    Finish(call, std::move(r));
  } else {
    StartTransfer(call, url, options);
  }
  asked_.push_back(call);
  return HttpRequest(std::move(call));
}

void HttpClient::Finish(std::shared_ptr<HttpCall> call, HttpResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  finished_.emplace_back(std::move(call), std::move(response));
}

void HttpClient::Poll() {
  std::vector<std::pair<std::shared_ptr<HttpCall>, HttpResponse>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handlers run after the lock is released: one that calls Get with a bad URL reaches Finish,
    // which locks mutex_ again and would deadlock.
    ready.swap(finished_);
  }
  for (auto& [call, response] : ready) {
    if (call->cancelled) continue;
    call->response = std::move(response);
    call->done = true;
    // Moved out first: the handler may start another request or drop this one.
    auto on_done = std::move(call->on_done);
    call->on_done = nullptr;
    if (on_done) on_done(call->response);
  }
}

// A result that is queued but not yet polled still counts as busy, since done is set in Poll.
bool HttpClient::Busy() {
  std::erase_if(asked_, [](const std::weak_ptr<HttpCall>& weak) {
    const std::shared_ptr<HttpCall> call = weak.lock();
    return !call || call->done || call->cancelled;
  });
  return !asked_.empty();
}

void NullHttpClient::StartTransfer(std::shared_ptr<HttpCall> call, std::string url, HttpOptions) {
  HttpResponse r;
  r.error = HttpError::Offline;
  r.error_text = "offline: no network requests are made";
  Finish(std::move(call), std::move(r));
}

}  // namespace engine
