/*
 * Turns a finished HTTP request, or a status known in advance, into a connection state and hands
 * it to whoever asked. Check queues an entry through Add; a later Poll takes out the finished
 * entries and calls their answers, so no answer runs inside Check. An entry with a request stays
 * queued until the HTTP client has been polled and marked that request done.
 */
#include "engine/platform/Connectivity.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Object.h"

namespace engine {

const char* ToString(ConnectionStatus status) {
  switch (status) {
    case ConnectionStatus::Working:
      return "working";
    case ConnectionStatus::NoNetwork:
      return "no network";
    case ConnectionStatus::SiteUnreachable:
      return "site unreachable";
  }
  return "working";
}

// Keeps the owner's life record instead of the pointer, so Poll can tell whether the owner is
// gone. With a null owner the record is null and the answer is delivered regardless.
void ConnectivityProbe::Add(const Object* owner, Answer answer, HttpRequest request, ConnectionStatus status) {
  ++checks_;
  waiting_.push_back({owner ? owner->life() : nullptr, std::move(answer), std::move(request), status});
}

// A 404 still proves there is a way out and gives Working; a 503 or a timeout gives
// SiteUnreachable.
ConnectionStatus ConnectivityProbe::FromResponse(const HttpResponse& r) {
  if (r.ok() || (r.error == HttpError::Status && r.status < 500)) return ConnectionStatus::Working;
  if (r.error == HttpError::NoConnection || r.error == HttpError::Offline) return ConnectionStatus::NoNetwork;
  return ConnectionStatus::SiteUnreachable;
}

void ConnectivityProbe::Poll() {
  // Answers may start new checks; those wait for the next poll.
  std::vector<Waiting> ready;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->request.valid() && !it->request.done()) {
      ++it;
      continue;
    }
    if (it->request.valid()) {
      const HttpResponse& r = it->request.response();
      it->status = FromResponse(r);
      if (!r.ok()) Log::Warning(std::string("Internet check: ") + ToString(it->status) + " (" + r.error_text + ")");
    }
    ready.push_back(std::move(*it));
    it = waiting_.erase(it);
  }
  // alive is read just before the call, so an owner that dies during an earlier answer gets none.
  for (Waiting& w : ready)
    if (w.answer && (!w.owner || w.owner->alive)) w.answer(w.status);
}

HttpConnectivityProbe::HttpConnectivityProbe(std::string url, float timeout_seconds)
    : url_(std::move(url)), timeout_seconds_(timeout_seconds) {}

void HttpConnectivityProbe::Check(const Object* owner, Answer answer) {
  if (url_.empty()) {
    if (!said_unconfigured_) {
      said_unconfigured_ = true;
      Log::Info("Internet check: no check URL is configured, so the connection counts as working");
    }
    Add(owner, std::move(answer), HttpRequest(), ConnectionStatus::Working);
    return;
  }
  HttpOptions options;
  options.head_only = true;
  options.timeout_seconds = timeout_seconds_;
  options.connect_timeout_seconds = timeout_seconds_;
  options.max_bytes = 64 * 1024;
  Add(owner, std::move(answer), PlatformServices::Http().Get(url_, options), ConnectionStatus::Working);
}

void FixedConnectivityProbe::Check(const Object* owner, Answer answer) {
  // answer_ is copied at this point, so a later SetAnswer leaves checks already waiting as they
  // were.
  Add(owner, std::move(answer), HttpRequest(), answer_);
}

}  // namespace engine
