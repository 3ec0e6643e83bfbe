#pragma once
// The real HTTP client, on libcurl: one transfer thread drives every request
// at once (curl's multi interface) and the results come back through
// HttpClient::Poll on the main thread. TLS peers and host names are always
// verified, redirects are capped and may only lead to http or https, and
// bodies are cut off at the request's size limit.

#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/platform/Http.h"

namespace engine {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;  // drops what is still running and joins the thread
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  const char* Name() const override { return "curl"; }

 protected:
  void StartTransfer(std::shared_ptr<HttpCall> call, std::string url, HttpOptions options) override;

 private:
  struct Pending {
    std::shared_ptr<HttpCall> call;
    std::string url;
    HttpOptions options;
  };
  void Run();

  std::mutex queue_mutex_;
  std::condition_variable wake_;
  std::deque<Pending> pending_;
  bool stop_ = false;
  void* multi_ = nullptr;  // CURLM*, used by the transfer thread (and woken from others)
  std::thread thread_;
};

}  // namespace engine
