// The scripts the app writes with page data in them (a callback's reply, event deliveries, a
// listener's registration, and the evaluations joined from them), run by the engine's own JavaScript
// library. Input: an event name, an event target as JSON, a callback id, then a payload (JSON text,
// else the text itself as a string). For every input the joined scripts must parse and run without
// an exception, run every part, hand the page each value equal to what went in, and write no global
// but the listener table. One stand-in page serves every input, reset in between.
#include <jsc/jsc.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "halyx/bridge/ipc_message.hpp"
#include "halyx/core/js.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/services/event_bus.hpp"

extern const unsigned char halyx_fuzz_emitters_page[];
extern const std::size_t halyx_fuzz_emitters_page_size;
extern const unsigned char halyx_fuzz_emitters_check[];
extern const std::size_t halyx_fuzz_emitters_check_size;

namespace {

struct Unref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

std::string_view embedded(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Evaluates `code`; the value as text, or nothing when it threw (the exception is cleared).
std::optional<std::string> run(JSCContext* ctx, std::string_view code) {
  Ref<JSCValue> value(jsc_context_evaluate(ctx, code.data(), static_cast<gssize>(code.size())));
  if (JSCException* e = jsc_context_get_exception(ctx)) {
    std::fprintf(stderr, "exception: %s\n", jsc_exception_get_message(e));
    jsc_context_clear_exception(ctx);
    return std::nullopt;
  }
  gchar* text = value ? jsc_value_to_string(value.get()) : nullptr;
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

JSCValue* string_value(JSCContext* ctx, std::string_view text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(ctx, bytes);
  g_bytes_unref(bytes);
  return value;
}

void set(JSCValue* object, const char* name, JSCValue* value) {
  jsc_value_object_set_property(object, name, value);
  g_object_unref(value);
}

// The names of the global object's own properties, sorted.
std::vector<std::string> globals(JSCContext* ctx) {
  const auto text = run(ctx, "JSON.stringify(Object.getOwnPropertyNames(globalThis))");
  FUZZ_CHECK(text);
  auto list = halyx::json::parse(*text);
  FUZZ_CHECK(list && list->is_array());
  std::vector<std::string> names;
  for (const auto& n : list->as_array()) names.emplace_back(n.as_string());
  std::sort(names.begin(), names.end());
  return names;
}

// The stand-in page, made once.
JSCContext* page() {
  static JSCContext* context = [] {
    JSCContext* c = jsc_context_new();
    FUZZ_CHECK(run(c, embedded(halyx_fuzz_emitters_page, halyx_fuzz_emitters_page_size)));
    return c;
  }();
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 4);
  // The payload as the app holds it: a JSON value read from a page, written out again.
  auto value = halyx::json::parse(in[3]);
  if (!value) {
    auto as_text = halyx::json::parse(halyx::js::string_literal(in[3]));
    if (!as_text || !as_text->is_string() || as_text->get_string() != in[3]) return 0;  // not valid UTF-8
    value = std::move(as_text);
  }
  const std::string payload = boost::json::serialize(*value);
  std::uint32_t id = 0;
  std::from_chars(in[2].data(), in[2].data() + in[2].size(), id);

  // The app emits and registers only valid event names, for targets that read.
  const std::string name(in[0]);
  std::optional<halyx::EventTarget> target;
  if (halyx::is_valid_event_name(name)) {
    if (auto t = halyx::json::parse(in[1])) {
      if (auto read = halyx::parse_event_target(*t)) target = std::move(*read);
    }
    if (!target) target = halyx::EventTarget::any();
  }

  // A reply as the message transport writes it (through JSON.parse for long objects and arrays and
  // for a "__proto__" key).
  std::vector<std::string> scripts = {halyx::bridge::callback_script(id, payload)};
  if (target) {
    scripts.push_back(halyx::deliveries_script({halyx::event_delivery(name, payload, {1, 4294967295u})}));
    scripts.push_back(halyx::registration_script(name, *target, id, id ^ 0x5a5a5a5au));
  }
  // Alone, two joined and one alone, or all joined: by the id.
  const std::size_t limits[] = {0, scripts[0].size() + 1, std::size_t(-1)};
  const auto evaluations = halyx::js::batch(scripts, limits[id % 3]);

  JSCContext* context = page();
  FUZZ_CHECK(run(context, "__reset()"));
  auto expected_globals = globals(context);
  for (const auto& script : evaluations) FUZZ_CHECK(run(context, script).has_value());
  // The listener table is the one global the scripts may add.
  const std::string table = "__internal_unstable_listeners_object_id__";
  if (target && std::find(expected_globals.begin(), expected_globals.end(), table) == expected_globals.end()) {
    expected_globals.push_back(table);
    std::sort(expected_globals.begin(), expected_globals.end());
  }
  FUZZ_CHECK(globals(context) == expected_globals);

  // What went in, handed over as values of the engine (no script text).
  JSCValue* expected = jsc_value_new_object(context, nullptr, nullptr);
  const std::string target_json = target ? target->to_json() : "null";
  set(expected, "payload", string_value(context, payload));
  set(expected, "id", jsc_value_new_number(context, id));
  set(expected, "handler", jsc_value_new_number(context, id ^ 0x5a5a5a5au));
  set(expected, "event", target ? string_value(context, name) : jsc_value_new_null(context));
  set(expected, "target", string_value(context, target_json));
  jsc_context_set_value(context, "__expected", expected);
  g_object_unref(expected);
  const auto problems = run(context, embedded(halyx_fuzz_emitters_check, halyx_fuzz_emitters_check_size));
  if (!problems || !problems->empty()) std::fprintf(stderr, "emitted scripts: %s\n", problems ? problems->c_str() : "(threw)");
  FUZZ_CHECK(problems && problems->empty());
  return 0;
}
