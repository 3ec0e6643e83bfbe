#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system
// picks. Routes answer with a fixed reply; a reply can also hang until the
// test releases it, redirect, or stream more bytes than any limit.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

class TestHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    bool hang = false;         // wait for the next ReleaseHangs() (or the end) before answering
    size_t stream_bytes = 0;   // above 0: that many bytes, without a Content-Length
    int delay_ms = 0;          // answer only after this long
  };

  static Reply Body(std::string body, int status = 200);
  static Reply Hang(std::string body = "");
  static Reply Slow(std::string body, int delay_ms);
  static Reply Stream(size_t bytes);

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  void Route(const std::string& path, Reply reply);
  void Text(const std::string& path, std::string body, std::string content_type = "application/json");
  void Redirect(const std::string& path, const std::string& location, int status = 302);
  void ReleaseHangs();

  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  int port() const { return port_; }
  // Requests received for the path so far (any method).
  int Requests(const std::string& path) const;
  // Requests currently waiting in a hang.
  int Hanging() const;
  // Hanging requests whose client went away before the answer.
  int Dropped() const;

 private:
  void Accept();
  void Serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  int release_generation_ = 0;
  int hanging_ = 0;
  int dropped_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable release_;
  std::map<std::string, Reply> routes_;
  std::map<std::string, int> counts_;
  std::thread accept_thread_;
  std::vector<std::thread> connections_;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();

// A small PNG picture of w x h pixels of one colour.
std::string MakePng(int w, int h, unsigned char r, unsigned char g, unsigned char b);

}  // namespace test
