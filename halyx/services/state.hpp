#pragma once
// Managed state: one shared record per type, installed at start-up and reachable from every handler.
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace halyx {

class StateStore {
 public:
  // Installs `value` unless a record of that type is there already; returns whether it was installed.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mu_);
    return states_.emplace(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(value))).second;
  }
  template <class T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mu_);
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mu_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

// The process environment record: the command line as received, kept for reference, not interpreted.
struct Env {
  std::vector<std::string> args;
};

// The scopes record (no scopes are configured).
struct Scopes {};

}  // namespace halyx
