/*
 * Keeps the event listeners of pages and of native code, and carries each emission to them. Page
 * registrations are stored per web view and then per event name; native handlers sit in a separate
 * list. The emit_* methods differ only in the filter they hand to emit, which checks the name,
 * queues page deliveries and then calls the native handlers. Where both locks are needed, the web
 * view set is taken before mu_, and that order must hold everywhere to avoid a deadlock. Removal
 * prunes empty names and web views from the maps.
 */
#include "halyx/services/event_bus.hpp"

#include <boost/json/serialize.hpp>

#include "halyx/core/js.hpp"
#include "halyx/core/labels.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/services/window_registry.hpp"

namespace halyx {
namespace {

// One table serves both directions, so what to_json writes for a kind is what parse_event_target
// accepts.
constexpr std::pair<std::string_view, EventTarget::Kind> kKinds[] = {
    {"Any", EventTarget::Kind::Any},         {"AnyLabel", EventTarget::Kind::AnyLabel},
    {"App", EventTarget::Kind::App},         {"Window", EventTarget::Kind::Window},
    {"Webview", EventTarget::Kind::Webview}, {"WebviewWindow", EventTarget::Kind::WebviewWindow},
};

// Any and App stand alone; the other kinds mean something only together with a label.
bool labelled(EventTarget::Kind k) {
  return k != EventTarget::Kind::Any && k != EventTarget::Kind::App;
}

// Which registered targets an emission to `t` reaches (besides "Any").
bool reaches(const EventTarget& emitted, const EventTarget& registered) {
  using K = EventTarget::Kind;
  // A listener registered for Any hears every emission, whatever its target, so this test comes
  // before the switch.
  if (registered.kind == K::Any) return true;
  switch (emitted.kind) {
    case K::Any: return true;
    case K::App: return registered.kind == K::App;
    // The widest labelled match: AnyLabel "main" reaches Window, Webview, WebviewWindow and
    // AnyLabel registrations, provided their label is "main".
    case K::AnyLabel: return labelled(registered.kind) && registered.label == emitted.label;
    case K::Window:
    case K::Webview:
    case K::WebviewWindow:
      // The kind must match too, with AnyLabel as the one exception. Window "main" reaches Window
      // "main" and AnyLabel "main", but not WebviewWindow "main"; emit_to_window draws that line
      // differently.
      return registered.label == emitted.label &&
             (registered.kind == emitted.kind || registered.kind == K::AnyLabel);
  }
  return false;
}

}  // namespace

std::string EventTarget::to_json() const {
  for (const auto& [name, k] : kKinds) {
    if (k != kind) continue;
    boost::json::object o;
    o["kind"] = name;
    // The label is written only where it has meaning: {"kind":"Window","label":"main"}, but just
    // {"kind":"App"}.
    if (labelled(kind)) o["label"] = label;
    return boost::json::serialize(o);
  }
  return "{}";
}

Result<EventTarget> parse_event_target(const boost::json::value& v) {
  if (!v.is_object()) return fail(json::invalid_type(v, "an event target"));
  const auto* kind = v.get_object().if_contains("kind");
  if (!kind) return fail("missing field `kind`");
  if (!kind->is_string()) return fail(json::invalid_type(*kind, "an event target kind"));
  for (const auto& [name, k] : kKinds) {
    if (kind->get_string() != name) continue;
    EventTarget t{k, {}};
    // A label is required for these kinds and not looked at for the others, so
    // {"kind":"App","label":"x"} parses with an empty label.
    if (labelled(k)) {
      const auto* label = v.get_object().if_contains("label");
      if (!label) return fail("missing field `label`");
      auto text = json::decode<std::string>(*label);
      if (!text) return fail(text.error());
      t.label = std::move(*text);
    }
    return t;
  }
  return fail(json::unknown_variant(kind->get_string(), {"Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"}));
}

bool is_valid_event_name(std::string_view name) { return is_valid_label(name); }

// The placeholders take different forms: name and id go in as string literals, the target as a
// JSON object and the handler as a bare number.
std::string registration_script(const std::string& name, const EventTarget& target, std::uint32_t id, std::uint32_t handler) {
  return scripts::render(scripts::source("event_listen"), {{"__RAW_event__", js::string_literal(name)},
                                                           {"__RAW_event_id__", js::string_literal(std::to_string(id))},
                                                           {"__RAW_target__", target.to_json()},
                                                           {"__RAW_handler__", std::to_string(handler)}});
}

// The payload is pasted in unchanged, so it must already be valid JSON or the whole list fails to
// parse in the page. Ids 3 and 7 end the text with [3,7]].
std::string event_delivery(const std::string& name, const std::string& payload_json, const std::vector<std::uint32_t>& ids) {
  std::string out = "[" + js::string_literal(name) + "," + payload_json + ",[";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  out += "]]";
  return out;
}

std::string deliveries_script(const std::vector<std::string>& deliveries) {
  // Two brackets plus a comma per delivery, one comma more than is used. Deliveries of 10 and 20
  // characters reserve 34 and fill 33, so the list is built without growing.
  std::size_t size = 2;
  for (const auto& d : deliveries) size += d.size() + 1;
  std::string list;
  list.reserve(size);
  list += '[';
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    if (i) list += ',';
    list += deliveries[i];
  }
  list += ']';
  // Parsed as JSON, not as a literal: faster for a long list, and a "__proto__" key in a payload stays
  // the payload's own property.
  return scripts::render(scripts::source("event_emit"), {{"__RAW_deliveries__", js::json_parse(list)}});
}

bool EventBus::record(const std::string& webview, std::uint64_t document, const std::string& name, EventTarget target,
                      std::uint32_t id) {
  bool recorded = false;
  // The set of web views first, then the registry: a document that commits meanwhile either sees
  // this listener (and forgets it) or makes this call record nothing.
  windows_.with_webviews([&](const auto& webviews) {
    auto it = webviews.find(webview);
    // The document number must still be the current one. A call from a page that has since been
    // replaced would otherwise leave a listener that the new page knows nothing about.
    if (it == webviews.end() || it->second.document != document) return;
    std::lock_guard lock(mu_);
    // The maps create their entries on first use. Repeated registrations are appended, not merged,
    // and each keeps its own id. The document is stored so that forget_webview can later tell old
    // pages from the current one.
    listeners_[webview][name].push_back(Registration{std::move(target), id, document});
    recorded = true;
  });
  return recorded;
}

// Without `keep`, everything the web view registered goes; with `keep` = 5, registrations made by
// document 5 stay and the rest go.
void EventBus::forget_webview(const std::string& webview, std::optional<std::uint64_t> keep) {
  std::lock_guard lock(mu_);
  auto wv = listeners_.find(webview);
  if (wv == listeners_.end()) return;
  for (auto entry = wv->second.begin(); entry != wv->second.end();) {
    std::erase_if(entry->second, [&](const Registration& r) { return !keep || r.document != *keep; });
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    entry = entry->second.empty() ? wv->second.erase(entry) : std::next(entry);
  }
  if (wv->second.empty()) listeners_.erase(wv);
}

// The caller names no web view, so each one is searched for the name and id. A pair that matches
// nothing changes nothing, and native handlers are not touched.
void EventBus::forget(const std::string& name, std::uint32_t id) {
  std::lock_guard lock(mu_);
  for (auto wv = listeners_.begin(); wv != listeners_.end();) {
    if (auto entry = wv->second.find(name); entry != wv->second.end()) {
      std::erase_if(entry->second, [&](const Registration& r) { return r.id == id; });
      if (entry->second.empty()) wv->second.erase(entry);
    }
    wv = wv->second.empty() ? listeners_.erase(wv) : std::next(wv);
  }
}

// Asks about page listeners only, and compares targets with == instead of the wider rules of
// reaches. An empty `targets` therefore gives false even when the event has listeners.
bool EventBus::has_listener(const std::string& name, const std::vector<EventTarget>& targets) const {
  std::lock_guard lock(mu_);
  for (const auto& [_, names] : listeners_) {
    auto entry = names.find(name);
    if (entry == names.end()) continue;
    for (const auto& r : entry->second)
      for (const auto& t : targets)
        if (r.target == t) return true;
  }
  return false;
}

// Counts single registrations, so two listeners for one event in one web view count as two. Native
// handlers are left out.
std::size_t EventBus::page_listener_count() const {
  std::lock_guard lock(mu_);
  std::size_t n = 0;
  for (const auto& [_, names] : listeners_)
    for (const auto& [__, regs] : names) n += regs.size();
  return n;
}

// Native handlers are not tied to a web view, so forget_webview does not remove them when a page
// goes away.
std::uint32_t EventBus::listen_native(std::string name, EventTarget target, NativeHandler handler) {
  const std::uint32_t id = next_id();
  std::lock_guard lock(mu_);
  natives_.push_back(Native{std::move(name), std::move(target), id, std::move(handler)});
  return id;
}

Status EventBus::emit(const std::string& name, const std::string& payload_json, const Filter& filter) {
  if (!is_valid_event_name(name)) {
    return fail("only alphanumeric, '-', '/', ':', '_' permitted for event names: \"" + name + "\"");
  }
  Status status;
  // Handlers are copied out under the lock and called after it is released. A handler that calls
  // back into the bus would otherwise ask for mu_ while this thread still holds it.
  std::vector<NativeHandler> natives;
  // The set of web views first, then the registry; deliveries are queued while both are held, so
  // every web view sees successive emissions in order.
  windows_.with_webviews([&](const auto& webviews) {
    std::lock_guard lock(mu_);
    for (const auto& [label, names] : listeners_) {
      auto entry = names.find(name);
      // Registrations outlive their web views; a web view that is gone is passed over.
      if (entry == names.end() || !webviews.count(label)) continue;
      std::vector<std::uint32_t> ids;
      for (const auto& r : entry->second)
        if (filter(r.target)) ids.push_back(r.id);
      if (!scripts_.deliver_event(label, event_delivery(name, payload_json, ids))) {
        // The first failed delivery ends the emission: later web views are skipped, and since
        // native handlers are gathered only after this loop, none of them run either. Deliveries
        // already queued are not taken back.
        status = fail("the event loop has stopped: could not deliver `" + name + "` to web view `" + label + "`");
        return;
      }
    }
    for (const auto& n : natives_)
      if (n.name == name && filter(n.target)) natives.push_back(n.handler);
  });
  // Native handlers are offered the emission after the pages, outside the locks.
  for (const auto& handler : natives) handler(name, payload_json);
  return status;
}

Status EventBus::emit_all(const std::string& name, const std::string& payload_json) {
  return emit(name, payload_json, [](const EventTarget&) { return true; });
}

Status EventBus::emit_to(const EventTarget& target, const std::string& name, const std::string& payload_json) {
  // Capturing by reference is enough, because emit uses the filter only before it returns.
  return emit(name, payload_json, [&](const EventTarget& registered) { return reaches(target, registered); });
}

Status EventBus::emit_to_window(const std::string& label, const std::string& name, const std::string& payload_json) {
  using K = EventTarget::Kind;
  return emit(name, payload_json, [&](const EventTarget& r) {
    // Here a WebviewWindow counts as a window, so label "main" reaches both kinds. A registration
    // for AnyLabel "main" is not reached, whereas emit_to with a Window target would reach it.
    return r.kind == K::Any || ((r.kind == K::Window || r.kind == K::WebviewWindow) && r.label == label);
  });
}

Status EventBus::emit_to_webview(const std::string& label, const std::string& name, const std::string& payload_json) {
  using K = EventTarget::Kind;
  return emit(name, payload_json, [&](const EventTarget& r) {
    // The counterpart for web views: WebviewWindow registrations match here as well, so they hear
    // both this call and emit_to_window for their label.
    return r.kind == K::Any || ((r.kind == K::Webview || r.kind == K::WebviewWindow) && r.label == label);
  });
}

}  // namespace halyx
