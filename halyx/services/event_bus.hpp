#pragma once
// The event bus: page listeners by web view, emissions delivered by evaluating a script in each
// listening web view, and native handlers offered each emission after the pages.
#include <atomic>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "halyx/bridge/call.hpp"
#include "halyx/core/json_read.hpp"

namespace halyx {

class WindowRegistry;

struct EventTarget {
  enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
  Kind kind = Kind::Any;
  std::string label;  // for the labelled kinds
  friend bool operator==(const EventTarget&, const EventTarget&) = default;

  static EventTarget any() { return {Kind::Any, {}}; }
  static EventTarget window(std::string l) { return {Kind::Window, std::move(l)}; }
  std::string to_json() const;
};

Result<EventTarget> parse_event_target(const boost::json::value& v);

// Event names: letters and digits of any script, "-", "/", ":" and "_"; the empty name is valid.
bool is_valid_event_name(std::string_view name);

class EventBus {
 public:
  using NativeHandler = std::function<void(const std::string& name, const std::string& payload_json)>;

  // Deliveries go to web views of `windows` through `scripts`.
  EventBus(const WindowRegistry& windows, bridge::ScriptSink& scripts) : windows_(windows), scripts_(scripts) {}

  std::uint32_t next_id() { return counter_.fetch_add(1); }

  // Records a page listener (after its registration script was queued) of the web view's document
  // `document`; false, recording nothing, when that document is no longer the web view's.
  bool record(const std::string& webview, std::uint64_t document, const std::string& name, EventTarget target,
              std::uint32_t id);
  // Forgets the web view's listeners of documents other than `keep` (all of them without one): they
  // go with their document, and with the web view.
  void forget_webview(const std::string& webview, std::optional<std::uint64_t> keep = std::nullopt);
  // Removes the listener with this id under this name from every web view.
  void forget(const std::string& name, std::uint32_t id);
  // True when some web view listens for `name` with exactly one of these targets.
  bool has_listener(const std::string& name, const std::vector<EventTarget>& targets) const;
  // How many page listeners are recorded, over every web view (for test builds' introspection).
  std::size_t page_listener_count() const;

  std::uint32_t listen_native(std::string name, EventTarget target, NativeHandler handler);

  // The native emission operations. `payload_json` is compact JSON text ("null" when absent).
  Status emit_all(const std::string& name, const std::string& payload_json);
  Status emit_to(const EventTarget& target, const std::string& name, const std::string& payload_json);
  Status emit_to_window(const std::string& label, const std::string& name, const std::string& payload_json);
  Status emit_to_webview(const std::string& label, const std::string& name, const std::string& payload_json);

 private:
  struct Registration {
    EventTarget target;
    std::uint32_t id;
    std::uint64_t document;
  };
  using Filter = std::function<bool(const EventTarget&)>;
  Status emit(const std::string& name, const std::string& payload_json, const Filter& filter);

  const WindowRegistry& windows_;
  bridge::ScriptSink& scripts_;
  std::atomic<std::uint32_t> counter_{0};
  mutable std::mutex mu_;  // taken after the window registry's lock
  std::map<std::string, std::map<std::string, std::vector<Registration>>> listeners_;  // web view -> name -> regs
  struct Native {
    std::string name;
    EventTarget target;
    std::uint32_t id;
    NativeHandler handler;
  };
  std::vector<Native> natives_;
};

// One emission for a page's listeners, the JSON text "[event, payload, [listener ids]]"; the script that
// hands a run of them to the page's listeners in order; the registration script (rendered from the
// bus's .js files).
std::string event_delivery(const std::string& name, const std::string& payload_json, const std::vector<std::uint32_t>& ids);
std::string deliveries_script(const std::vector<std::string>& deliveries);
std::string registration_script(const std::string& name, const EventTarget& target, std::uint32_t id, std::uint32_t handler);

}  // namespace halyx

template <>
struct halyx::json::Decoder<halyx::EventTarget> {
  static constexpr std::string_view page_type = "EventTarget";
  static halyx::Result<halyx::EventTarget> decode(const boost::json::value& v) { return halyx::parse_event_target(v); }
};
