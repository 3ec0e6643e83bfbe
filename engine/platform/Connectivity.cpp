#include "engine/platform/Connectivity.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {
Connectivity* g_main = nullptr;

// True when a TCP connection to the address opens within the timeout.
bool ConnectWithin(const addrinfo& a, std::chrono::milliseconds timeout) {
  const int fd = ::socket(a.ai_family, a.ai_socktype, a.ai_protocol);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
  bool ok = ::connect(fd, a.ai_addr, a.ai_addrlen) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  ::close(fd);
  return ok;
}
}  // namespace

Connectivity& Connectivity::Main() {
  static AlwaysOnline always;
  return g_main ? *g_main : always;
}

void Connectivity::SetMain(Connectivity* probe) { g_main = probe; }

TcpProbe::TcpProbe(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

TcpProbe::~TcpProbe() {
  if (pending_.valid()) pending_.wait();
}

Reachability TcpProbe::Probe(const std::string& host, int port, std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return Reachability::NoNetwork;
  bool ok = false;
  for (const addrinfo* a = found; a && !ok; a = a->ai_next) ok = ConnectWithin(*a, timeout);
  ::freeaddrinfo(found);
  return ok ? Reachability::Working : Reachability::Unreachable;
}

void TcpProbe::Begin() {
  if (pending_.valid()) return;  // the last check is still out
  pending_ = std::async(std::launch::async, [host = host_, port = port_, timeout = timeout_] {
    return Probe(host, port, timeout);
  });
}

bool TcpProbe::Poll(Reachability& out) {
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  out = pending_.get();
  return true;
}

}  // namespace engine
