#pragma once
// Whether the device can reach the internet. A check is asked once with
// Begin() and its answer is read, on the main thread, with Poll() on later
// frames; a probe that can answer at once does so on the first Poll.
//
// The app installs the probe it wants with SetMain; without one the answer
// is always Working (a build without network services has nothing to check).

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace engine {

enum class Reachability { Working, NoNetwork, Unreachable };

class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual void Begin() = 0;
  // True once the check asked last has an answer (then in `out`).
  virtual bool Poll(Reachability& out) = 0;

  static Connectivity& Main();
  static void SetMain(Connectivity* probe);  // null: back to always Working
};

// Answers Working at once.
class AlwaysOnline : public Connectivity {
 public:
  void Begin() override {}
  bool Poll(Reachability& out) override {
    out = Reachability::Working;
    return true;
  }
};

// Resolves a host and opens a TCP connection to it on a background thread:
// no address is NoNetwork, no connection within the timeout is Unreachable.
class TcpProbe : public Connectivity {
 public:
  TcpProbe(std::string host, int port, std::chrono::milliseconds timeout);
  ~TcpProbe() override;
  void Begin() override;
  bool Poll(Reachability& out) override;

  static Reachability Probe(const std::string& host, int port, std::chrono::milliseconds timeout);

 private:
  std::string host_;
  int port_;
  std::chrono::milliseconds timeout_;
  std::future<Reachability> pending_;
};

}  // namespace engine
