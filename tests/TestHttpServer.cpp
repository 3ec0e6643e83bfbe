/*
 * Answers HTTP requests on the loopback interface from a table of canned replies. One thread polls
 * for connections and starts a further thread for each; that thread reads one request, counts it,
 * copies the reply for its path and writes it back before closing. The routes, the counters and
 * the release generation are shared with the test and are accessed under one mutex. Destruction
 * raises the stop flag, wakes hanging replies and joins the threads before the listening socket is
 * closed.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "engine/render/PixelImage.h"

namespace test {

namespace {
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Loops because send may take only part of the buffer: if it accepts 10000 of 16384 bytes, the
// next pass offers the other 6384. MSG_NOSIGNAL turns a closed peer into an error return, where
// SIGPIPE could end the whole test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

TestHttpServer::Reply TestHttpServer::Body(std::string body, int status) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

TestHttpServer::Reply TestHttpServer::Hang(std::string body) {
  Reply r = Body(std::move(body));
  r.hang = true;
  return r;
}

TestHttpServer::Reply TestHttpServer::Slow(std::string body, int delay_ms) {
  Reply r = Body(std::move(body));
  r.delay_ms = delay_ms;
  return r;
}

// Leaves the body empty: a stream_bytes above zero makes Serve send filler without a length, so
// the client learns of the end only from the closing connection.
TestHttpServer::Reply TestHttpServer::Stream(size_t bytes) {
  Reply r;
  r.stream_bytes = bytes;
  return r;
}

TestHttpServer::TestHttpServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // 127.0.0.1 only
  // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
  addr.sin_port = 0;
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::listen(listen_fd_, 16);
  socklen_t len = sizeof(addr);
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  accept_thread_ = std::thread([this] { Accept(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  ReleaseHangs();
  // Joined first, so that connections_ can no longer grow while the loop below walks it.
  if (accept_thread_.joinable()) accept_thread_.join();
  for (auto& t : connections_)
    if (t.joinable()) t.join();
  ::close(listen_fd_);
}

// A later call for the same path replaces its reply; a request already being served keeps the copy
// it took.
void TestHttpServer::Route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(reply);
}

void TestHttpServer::Text(const std::string& path, std::string body, std::string content_type) {
  Reply r;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  Route(path, std::move(r));
}

void TestHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
  Reply r;
  r.status = status;
  r.headers.emplace_back("Location", location);
  Route(path, std::move(r));
}

void TestHttpServer::ReleaseHangs() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A counter rather than a flag, so one call frees just the requests hanging now: a later one
    // records the new value and waits for the next call.
    ++release_generation_;
  }
  release_.notify_all();
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Unrouted paths have counts too, since Serve counts a request before it looks for a route.
int TestHttpServer::Requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int TestHttpServer::Hanging() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hanging_;
}

int TestHttpServer::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

void TestHttpServer::Accept() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 20 ms timeout brings the loop back to stop_; a blocking accept would keep the destructor
    // waiting for one more connection.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  std::string request;
  char buf[4096];
  // Reads up to the blank line that ends the headers and does not wait for a request body.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  // Splits the request line at its first two spaces: "GET /a HTTP/1.1" gives sp1 = 3 and sp2 = 6,
  // hence "GET" and "/a". Without a second space the connection closes unanswered and uncounted.
  const size_t sp1 = request.find(' ');
  const size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  if (sp2 == std::string::npos) {
    ::close(fd);
    return;
  }
  const std::string method = request.substr(0, sp1);
  const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
  Reply reply;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ++counts_[path];
    auto it = routes_.find(path);
    if (it == routes_.end()) {
      reply.status = 404;
      reply.body = "not found";
      reply.content_type = "text/plain";
    } else {
      reply = it->second;
    }
    if (reply.hang) {
      ++hanging_;
      const int generation = release_generation_;
      bool gone = false;
      while (release_generation_ == generation && !stop_ && !gone) {
        // Gives up the mutex while waiting, so the test can still call Hanging() or
        // ReleaseHangs(). The 10 ms limit is needed because a client that closes does not notify
        // the condition variable.
        release_.wait_for(lock, std::chrono::milliseconds(10));
        char c;
        gone = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;  // the client closed
      }
      --hanging_;
      if (gone) {
        ++dropped_;
        lock.unlock();
        ::close(fd);
        return;
      }
    }
  }
  // Sleeps with the mutex released, so a slow reply does not hold up other connections.
  if (reply.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  head += "Content-Type: " + reply.content_type + "\r\nConnection: close\r\n";
  for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
  if (reply.stream_bytes == 0) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "\r\n";
  bool ok = SendAll(fd, head.data(), head.size());
  if (method != "HEAD" && ok) {
    if (reply.stream_bytes > 0) {
      const std::string chunk(16384, 'x');
      // The last piece is cut to what remains: 20000 bytes go out as 16384 and then 3616. A failed
      // send, as when the client aborts, ends the loop.
      for (size_t sent = 0; ok && sent < reply.stream_bytes && !stop_; sent += chunk.size())
        ok = SendAll(fd, chunk.data(), std::min(chunk.size(), reply.stream_bytes - sent));
    } else {
      SendAll(fd, reply.body.data(), reply.body.size());
    }
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Channels go from 0..255 to 0..1 with full alpha, so 51 becomes 0.2.
std::string MakePng(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  engine::PixelImage image(w, h, engine::Color{r / 255.f, g / 255.f, b / 255.f, 1.f});
  std::string png;
  engine::EncodePng(image, png);
  return png;
}

}  // namespace test
