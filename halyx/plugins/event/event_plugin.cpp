// The event plugin: page listeners and emissions through the application's event bus.
#include <boost/json/serialize.hpp>

#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {

// An event name argument, checked against the name rules.
struct EventName {
  // A type of its own, so that the check runs while arguments are read and no command body sees an
  // unchecked name.
  std::string text;
};

template <>
struct json::Decoder<EventName> {
  static constexpr std::string_view page_type = "string";
  // A failure here becomes the argument's error before the body runs. For `emit` the page reads
  // "invalid args `event` for command `emit`: Event name must include only...".
  static Result<EventName> decode(const boost::json::value& v) {
    auto text = json::decode<std::string>(v);
    if (!text) return fail(text.error());
    if (!is_valid_event_name(*text)) {
      return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    }
    return EventName{std::move(*text)};
  }
};

namespace {

// Declared once because both emit commands list it. The placeholders stay literal here; the text
// sent to the page is the one the event bus returns.
constexpr std::string_view kEventUndelivered =
    "the event loop has stopped: could not deliver `<event>` to web view `<label>`";

// An argument left out and an explicit null both arrive as an empty optional, so both give the
// text null. A string keeps its JSON quotes: hi becomes "hi".
std::string payload_text(const std::optional<boost::json::value>& payload) {
  return payload ? boost::json::serialize(*payload) : "null";
}

class EventPlugin final : public Plugin {
 public:
  // commands() runs before the base class is constructed, so it must be static and touch no
  // member.
  EventPlugin() : Plugin("event", commands()) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile&) const override {
    // The source of the unregister function is pasted into the plugin's script in place of the
    // marker, so the marker's spelling must match the one in that script.
    return platform::UserScript{scripts::render(scripts::source("event_plugin"),
                                                {{"__RAW_unregister_listener_function__",
                                                  std::string(scripts::source("unregister_listener"))}}),
                                true};
  }

 private:
  static CommandTable commands() {
    return CommandTable({
        command(
            "listen", {"event", "target", "handler"},
            [](const Call& call, EventName event, EventTarget target, std::uint32_t handler) -> Outcome {
              EventBus& bus = call.app.events();
              // Drawn before anything else because the page's script and the registry entry must
              // carry the same id. A listen that fails further on still uses one up.
              const std::uint32_t id = bus.next_id();
              // The page's listener table first; the registry only once that could be queued.
              if (!call.app.windows().webview(call.webview_label) ||
                  !call.app.main().evaluate_script(call.webview_label, registration_script(event.text, target, id, handler))) {
                return error_text("the web view `" + call.webview_label + "` is gone");
              }
              // The page may have changed since the script was queued, so the registry is given
              // the calling document and can refuse. The target is moved only here, after
              // registration_script has read it.
              if (!bus.record(call.webview_label, call.document, event.text, std::move(target), id)) {
                return error_text("the page of web view `" + call.webview_label + "` has changed");
              }
              // The page keeps this number and passes it back as `eventId` to unlisten.
              return boost::json::value(id);
            })
            .returns("number")
            .fails_with({"the web view `<label>` is gone", "the page of web view `<label>` has changed"}),
        command("unlisten", {"event", "eventId"},
                                          [](const Call& call, EventName event, std::uint32_t id) -> Outcome {
                                            // No result of forget is examined, so the page gets
                                            // null even if there was nothing to remove.
                                            call.app.events().forget(event.text, id);
                                            return boost::json::value(nullptr);
                                          })
            .returns("null"),
        command(
            "emit", {"event", "payload"},
            [](const Call& call, EventName event, std::optional<boost::json::value> payload) -> Outcome {
              return outcome(call.app.events().emit_all(event.text, payload_text(payload)));
            })
            .returns("null")
            .fails_with({kEventUndelivered}),
        command(
            "emit_to", {"target", "event", "payload"},
            [](const Call& call, EventTarget target, EventName event, std::optional<boost::json::value> payload) -> Outcome {
              // The keys are read in declared order, target first, so when both the target and the
              // event name are bad the page hears about the target.
              return outcome(call.app.events().emit_to(target, event.text, payload_text(payload)));
            })
            .returns("null")
            .fails_with({kEventUndelivered}),
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<EventPlugin>(); }

}  // namespace halyx
