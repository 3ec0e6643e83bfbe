#pragma once
// The internet check: asked once per check, it answers on the main thread at
// a later frame whether the connection works. A check whose owner is gone
// by then (its scene was left) gets no answer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Http.h"

namespace engine {

class Object;
struct Life;

enum class ConnectionStatus {
  Working,
  NoNetwork,        // no route out: the network is off, or the host cannot be resolved or reached
  SiteUnreachable,  // the network is there but the check site did not answer properly
};

const char* ToString(ConnectionStatus status);

class ConnectivityProbe {
 public:
  using Answer = std::function<void(ConnectionStatus)>;
  virtual ~ConnectivityProbe() = default;

  virtual void Check(const Object* owner, Answer answer) = 0;
  // Delivers answers that are ready. Main thread, once a frame.
  void Poll();
  int checks() const { return checks_; }

 protected:
  struct Waiting {
    std::shared_ptr<Life> owner;
    Answer answer;
    HttpRequest request;  // not valid when the status is already known
    ConnectionStatus status = ConnectionStatus::Working;
  };
  void Add(const Object* owner, Answer answer, HttpRequest request, ConnectionStatus status);
  static ConnectionStatus FromResponse(const HttpResponse& response);

 private:
  std::vector<Waiting> waiting_;
  int checks_ = 0;
};

// A HEAD request to the configured URL. Any answer below 500 means the way
// out works; with no URL configured it answers Working (and says so once).
class HttpConnectivityProbe : public ConnectivityProbe {
 public:
  explicit HttpConnectivityProbe(std::string url, float timeout_seconds = 5.f);
  void Check(const Object* owner, Answer answer) override;
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  float timeout_seconds_;
  bool said_unconfigured_ = false;
};

// Always the same answer: Working for headless tests, NoNetwork offline.
class FixedConnectivityProbe : public ConnectivityProbe {
 public:
  explicit FixedConnectivityProbe(ConnectionStatus answer) : answer_(answer) {}
  void Check(const Object* owner, Answer answer) override;
  void SetAnswer(ConnectionStatus answer) { answer_ = answer; }

 private:
  ConnectionStatus answer_;
};

}  // namespace engine
