#pragma once
// Multicast notification. Subscriptions tied to an owner object are dropped
// once the owner is destroyed; handlers may subscribe or unsubscribe (even
// themselves) while the event is being raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // Subscriptions belong to one event object; copying a component's event
  // must not copy its listeners.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  EventToken Subscribe(Handler fn) { return Add(nullptr, std::move(fn)); }
  EventToken Subscribe(const Object* owner, Handler fn) {
    return Add(owner ? owner->life() : nullptr, std::move(fn));
  }

  void Unsubscribe(EventToken token) {
    for (auto& s : subs_)
      if (s.token == token) s.removed = true;
    Compact();
  }
  void Clear() {
    for (auto& s : subs_) s.removed = true;
    Compact();
  }

  // Handlers added while raising are first called by the next Raise.
  void Raise(Args... args) {
    ++raising_;
    const size_t count = subs_.size();
    for (size_t i = 0; i < count; ++i) {
      if (subs_[i].removed) continue;
      if (subs_[i].has_owner && !subs_[i].owner->alive) {
        subs_[i].removed = true;
        continue;
      }
      // Copy: a handler that subscribes may reallocate the list.
      Handler fn = subs_[i].fn;
      fn(args...);
    }
    --raising_;
    Compact();
  }
  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  size_t Count() const {
    size_t n = 0;
    for (const auto& s : subs_) n += !s.removed && (!s.has_owner || s.owner->alive);
    return n;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Sub {
    EventToken token;
    std::shared_ptr<Life> owner;
    bool has_owner;
    bool removed;
    Handler fn;
  };

  EventToken Add(std::shared_ptr<Life> owner, Handler fn) {
    EventToken t = ++next_token_;
    bool has_owner = owner != nullptr;
    subs_.push_back(Sub{t, std::move(owner), has_owner, false, std::move(fn)});
    return t;
  }
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(subs_, [](const Sub& s) { return s.removed || (s.has_owner && !s.owner->alive); });
  }

  std::vector<Sub> subs_;
  EventToken next_token_ = 0;
  int raising_ = 0;
};

}  // namespace engine
