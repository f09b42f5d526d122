// Quorvane's configuration with a few application commands that exercise the bridge: echoes, raw
// bytes, replies and channel messages of chosen sizes. Used by the end-to-end tests of the
// transports; it is never part of the product.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "halyx/core/call_counts.hpp"
#include "halyx/app/builder.hpp"
#include "halyx/plugins/command.hpp"
#include "quorvane/app_context.hpp"


namespace bj = boost::json;
using halyx::Call;
using halyx::Outcome;

namespace {

using ShownItems = std::optional<std::vector<halyx::platform::ShownMenuItem>>;

bj::value shown(const std::optional<std::vector<halyx::platform::ShownMenuItem>>& items) {
  if (!items) return nullptr;
  bj::array out;
  for (const auto& i : *items) {
    bj::object o{{"text", i.text}, {"shortcut", i.shortcut}, {"separator", i.separator}, {"enabled", i.enabled},
                 {"checked", i.checked}, {"x", i.x}, {"y", i.y}, {"width", i.width}, {"height", i.height}};
    if (i.submenu) o["children"] = shown(i.children);
    out.push_back(std::move(o));
  }
  return out;
}

// JSON text of exactly `size` bytes: a string literal, or an object holding one.
std::string sized_json(std::uint32_t size, bool object) {
  const std::size_t overhead = object ? 8 : 2;  // {"a":"…"} or "…"
  const std::string fill(size > overhead ? size - overhead : 0, 'x');
  return object ? "{\"a\":\"" + fill + "\"}" : "\"" + fill + "\"";
}

// What the load commands answered, over the run.
std::atomic<std::uint64_t> counted_ok{0}, counted_errors{0};

// Echoes the value, or refuses every tenth one; counts both.
Outcome counted(std::uint64_t value) {
  if (value % 10 == 0) {
    counted_errors.fetch_add(1);
    return halyx::error_text("refused " + std::to_string(value));
  }
  counted_ok.fetch_add(1);
  return bj::value(value);
}

halyx::CommandTable test_commands() {
  using halyx::command;
  return halyx::CommandTable({
      command("echo", {"value"}, [](const Call&, bj::value v) -> Outcome { return v; }, halyx::RunOn::Caller),
      command("echo_pool", {"value"}, [](const Call&, bj::value v) -> Outcome { return v; }),
      command("echo_bytes", {"body"},
                              [](const Call&, halyx::RawBody body) -> Outcome {
                                if (auto* bytes = std::get_if<halyx::bridge::Bytes>(&body.payload)) return *bytes;
                                return halyx::error_text("expected a bytes payload");
                              }),
      command("bytes", {"value"},
                                         [](const Call&, std::vector<std::uint8_t> v) -> Outcome { return v; }),
      command("sized", {"size", "object"},
                                   [](const Call&, std::uint32_t size, bool object) -> Outcome {
                                     // Made once per size, as a benchmark's floor serves a ready reply.
                                     static std::map<std::pair<std::uint32_t, bool>, std::string> made;
                                     static std::mutex lock;
                                     std::lock_guard guard(lock);
                                     auto& text = made[{size, object}];
                                     if (text.empty()) text = sized_json(size, object);
                                     return halyx::JsonText{text};
                                   }, halyx::RunOn::Caller),
      command(
          "channel", {"channel", "sizes", "binary"},
          [](const Call&, halyx::ChannelArg channel, std::vector<std::uint32_t> sizes, bool binary) -> Outcome {
            for (std::uint32_t size : sizes) {
              auto st = binary ? channel->send_bytes(halyx::bridge::Bytes(size, 7)) : channel->send_json(sized_json(size, false));
              if (!st) return halyx::error_text(st.error());
            }
            return bj::value(nullptr);
          }),
      // Introspection: how many channel messages wait, and how many were fetched.
      command("channel_stats",
              [](const Call& c) -> Outcome {
                return bj::value{{"queued", c.app.channel_data().size()}, {"taken", c.app.channel_data().taken()}};
              }),
      command("parked_requests",
              [](const Call& c) -> Outcome {
                const std::string label = c.webview_label;
                auto n = c.app.main().run([&](halyx::platform::Runtime& rt) { return rt.parked_requests(label); });
                if (!n) return halyx::error_text(n.error());
                return bj::value{{"held", n->held}, {"released", n->released_over_limit}};
              }),
      // Introspection: the window's menu bar and the context menu, as the toolkit shows them.
      command("menu_bar", {"label"},
              [](const Call& c, std::string label) -> Outcome {
                auto items = c.app.main().run([&](halyx::platform::Runtime& rt) { return std::optional<ShownItems>(rt.shown_menu_bar(label)); });
                if (!items) return halyx::error_text(items.error());
                return shown(*items);
              }),
      command("popup_shown",
              [](const Call& c) -> Outcome {
                auto items = c.app.main().run([&](halyx::platform::Runtime& rt) { return std::optional<ShownItems>(rt.shown_popup()); });
                if (!items) return halyx::error_text(items.error());
                return shown(*items);
              }),
      command("about_shown",
              [](const Call& c) -> Outcome {
                using About = std::optional<std::pair<std::string, std::string>>;
                auto about = c.app.main().run([&](halyx::platform::Runtime& rt) { return std::optional<About>(rt.shown_about()); });
                if (!about) return halyx::error_text(about.error());
                if (!*about) return bj::value(nullptr);
                return bj::value{{"name", (*about)->first}, {"version", (*about)->second}};
              }),
      command("delay", {"ms"},
                             [](const Call&, std::uint32_t ms) -> Outcome {
                               std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                               return bj::value(nullptr);
                             }),
      // Load: calls answered at once and on the task pool, each counted here as the page counts it.
      command("counted", {"value"}, [](const Call&, std::uint64_t v) { return counted(v); }, halyx::RunOn::Caller),
      command("counted_pool", {"value"}, [](const Call&, std::uint64_t v) { return counted(v); }),
      // Introspection: what the load commands answered, and what the app holds for pages.
      command("load_stats",
              [](const Call& c) -> Outcome {
                const std::string label = c.webview_label;
                auto parked = c.app.main().run([&](halyx::platform::Runtime& rt) { return rt.parked_requests(label); });
                if (!parked) return halyx::error_text(parked.error());
                return bj::value{{"ok", counted_ok.load()},
                                 {"errors", counted_errors.load()},
                                 {"listeners", c.app.events().page_listener_count()},
                                 {"queued", c.app.channel_data().size()},
                                 {"dropped", c.app.channel_data().dropped()},
                                 {"resources", c.app.app_resources().size()},
                                 {"parked", parked->held},
                                 {"releasedWithDocument", parked->released_with_document}};
              }),
      // Introspection: what calls have cost so far in turns of the main loop and hops to the pool, and
      // what the engine handed over (debug builds count them; answered where it is read, it adds none).
      command(
          "call_counts",
          [](const Call&) -> Outcome {
            using halyx::counts::Counter;
            using halyx::counts::read;
            if (!halyx::counts::kEnabled) return halyx::error_text("this build does not count");
            return bj::value{{"turns", read(Counter::Turns)},
                             {"bodyReads", read(Counter::BodyReads)},
                             {"hops", read(Counter::Hops)},
                             {"requests", read(Counter::Requests)},
                             {"messages", read(Counter::Messages)}};
          },
          halyx::RunOn::Caller),
      // Introspection: what the app holds for the calling document and for pages overall.
      command("held",
              [](const Call& c) -> Outcome {
                auto table = halyx::webview_resources(c);
                return bj::value{{"resources", table->size()},
                                 {"resourceBytes", table->bytes()},
                                 {"menuChannels", c.app.menu_channels().size()},
                                 {"menuObjects", halyx::menu::MenuObject::live_count()},
                                 {"listeners", c.app.events().page_listener_count()},
                                 {"queued", c.app.channel_data().size()}};
              }),
      // Emits "tick" to every page at a steady rate (payloads 0, 1, 2, …); answers how many it emitted.
      command("ticks", {"perSecond", "seconds"},
              [](const Call& c, std::uint32_t per_second, double seconds) -> Outcome {
                if (per_second == 0 || per_second > 100000 || !(seconds > 0 && seconds <= 3600)) {
                  return halyx::error_text("a rate of 1 to 100000 per second, for up to an hour");
                }
                const auto count = static_cast<std::uint64_t>(per_second * seconds);
                const auto step = std::chrono::nanoseconds(1000000000 / per_second);
                const auto start = std::chrono::steady_clock::now();
                for (std::uint64_t i = 0; i < count; ++i) {
                  std::this_thread::sleep_until(start + step * i);
                  if (auto st = c.app.events().emit_all("tick", std::to_string(i)); !st) return halyx::error_text(st.error());
                }
                return bj::value(count);
              }),
      // The wall clock in milliseconds (with its fraction), for pages that measure latencies against it.
      command(
          "clock",
          [](const Call&) -> Outcome {
            return bj::value(
                std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count());
          },
          halyx::RunOn::Caller),
      // Emits "stamped" at a steady rate, each payload [index, emission time in wall-clock milliseconds]
      // (as the page's performance.timeOrigin + performance.now() counts): the bus's latency.
      command("stamped_ticks", {"perSecond", "count"},
              [](const Call& c, std::uint32_t per_second, std::uint32_t count) -> Outcome {
                if (per_second == 0 || per_second > 100000 || count > 1000000) {
                  return halyx::error_text("a rate of 1 to 100000 per second, at most a million");
                }
                const auto step = std::chrono::nanoseconds(1000000000 / per_second);
                const auto start = std::chrono::steady_clock::now();
                for (std::uint32_t i = 0; i < count; ++i) {
                  std::this_thread::sleep_until(start + step * i);
                  const double at =
                      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
                  char payload[64];
                  std::snprintf(payload, sizeof payload, "[%u,%.3f]", i, at);
                  if (auto st = c.app.events().emit_all("stamped", payload); !st) return halyx::error_text(st.error());
                }
                return bj::value(count);
              }),
      // Emits "burst" `count` times at once (payloads 0, 1, 2, …), as fast as the bus takes them.
      command("burst", {"count"},
              [](const Call& c, std::uint32_t count) -> Outcome {
                if (count > 1000000) return halyx::error_text("at most a million");
                for (std::uint32_t i = 0; i < count; ++i) {
                  if (auto st = c.app.events().emit_all("burst", std::to_string(i)); !st) return halyx::error_text(st.error());
                }
                return bj::value(count);
              }),
      command(
          "args", {"text", "count", "flag"},
          [](const Call&, std::string text, std::optional<std::uint32_t> count, bool flag) -> Outcome {
            return bj::value{{"text", text}, {"count", count ? bj::value(*count) : bj::value(nullptr)}, {"flag", flag}};
          }),
  });
}

}  // namespace

int main(int argc, char** argv) {
  static const halyx::CommandTable commands = test_commands();
  halyx::Builder builder;
  builder.invoke_handler([](Call& call) {
    const halyx::CommandSpec* spec = commands.find(call.command);
    if (!spec) return false;
    spec->run(call);
    return true;
  });
  // Scripts asked for before the first page commits are held and run when it does, in order.
  builder.setup([](halyx::Services& app) -> halyx::Status {
    app.main().evaluate_script("main", "window.__held = (window.__held || []).concat(['first'])");
    app.main().evaluate_script("main", "window.__held = (window.__held || []).concat(['second'])");
    return {};
  });
  quorvane::apply_build_settings(builder);
#ifdef HALYX_DEVELOPMENT_BUILD
  builder.use_mock_capture_devices();  // pages here may ask for a camera the test machine lacks
#endif
  // A second configured window showing a plain page, "second" (640x480) by default:
  //   --second-window         visible
  //   --hidden-window         never shown
  //   --store-window          visible, titled "Store", with the data store 000102…0f
  const std::string_view mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
  builder.run(
      [mode] {
        auto ctx = quorvane::generate_context();
        ctx.config.windows[0].zoom_hotkeys_enabled = true;  // the zoom keys script is checked here too
        if (mode == "--second-window" || mode == "--hidden-window" || mode == "--store-window") {
          halyx::config::WindowConfig second;
          second.label = "second";
          second.url = halyx::config::WebviewUrl::parse("plain.html");
          second.width = 640;
          second.height = 480;
          second.visible = mode != "--hidden-window";
          if (mode == "--store-window") {
            second.title = "Store";
            second.data_store_identifier = std::array<std::uint8_t, 16>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
          }
          ctx.config.windows.push_back(std::move(second));
        }
        // App commands the product's table does not grant, and every window and web view command,
        // granted here so that tests reach them.
        std::vector<std::string> grants{"core:default", "core:app:allow-default-window-icon", "core:app:allow-app-hide",
                                        "core:app:allow-app-show", "core:app:allow-set-app-theme",
                                        "core:app:allow-set-dock-visibility",
                                        "core:app:allow-fetch-data-store-identifiers", "core:app:allow-remove-data-store"};
        const auto catalogue = halyx::acl::core_catalogue();
        for (const std::string plugin : {"core:window", "core:webview"}) {
          for (const auto& [id, permission] : catalogue.at(plugin).permissions) {
            if (id.rfind("allow-", 0) == 0) grants.push_back(plugin + ":" + id);
          }
        }
        auto table = halyx::acl::build_access_table(
            catalogue,
            {halyx::acl::Capability{"main-capability", {halyx::acl::ExecutionContext::Kind::Local, {}}, {"main"}, {},
                                    grants}});
        if (!table) throw std::runtime_error(table.error());
        ctx.access_table = std::move(*table);
        return ctx;
      },
      argc, argv);
}
