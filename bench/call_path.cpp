// The app's own share of a call, without the engine: from the backend handing a request (or a script
// message) to the bridge until the reply is in the form the backend hands the engine, through the real
// transports, routing, the access check and an `echo` command answered where it is read. Each case
// runs beside its baseline, the least a call of that kind needs: the payload's JSON read once, the
// reply's value written once, and over messages that text put into its callback script (through
// JSON.parse for objects over 10 KiB, as the app does). Both copy the request as the backend makes
// one from the engine's, which at 1 MiB is a good part of the baseline. Run by
// bench/run_call_path.py, which reports each case's time as a ratio of its baseline's.
#include <benchmark/benchmark.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string>

#include "halyx/bridge/ipc_message.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/bridge/transports.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"
#include "halyx/plugins/plugin.hpp"
#include "quorvane/app_context.hpp"
#include "tests/unit/fake_runtime.hpp"

namespace {

namespace bj = boost::json;
using namespace halyx;

constexpr const char* kAddress = "https://localhost:27443/";
constexpr const char* kKey = "kkkkkkkkkkkkkkkkkkkk";

// A runtime that keeps the handlers the bridge installs, so that the benchmark can hand them calls.
class CapturingRuntime : public testing::FakeRuntime {
 public:
  void register_scheme(const std::string& scheme, platform::SchemeHandler handler) override {
    if (scheme == "ipc") ipc = std::move(handler);
  }
  void set_message_handler(platform::MessageHandler handler) override { message = std::move(handler); }
  bool evaluate_script(const std::string&, const std::string& script) override {
    benchmark::DoNotOptimize(script.data());
    ++scripts;
    return true;
  }
  platform::SchemeHandler ipc;
  platform::MessageHandler message;
  std::size_t scripts = 0;
};

class Responder : public platform::SchemeResponder {
 public:
  void respond(platform::HttpResponse response) override {
    benchmark::DoNotOptimize(response.body.size());
    ++answered;
  }
  std::size_t answered = 0;
};

// The app as the benchmark's page reaches it: the product's context and grant, the test app's echo.
struct App {
  Services services{[] {
    auto ctx = quorvane::generate_context();
    ctx.config.build.web_address = kAddress;
    return ctx;
  }()};
  PluginStore plugins;
  CommandTable commands{{command("echo", {"value"}, [](const Call&, bj::value v) -> Outcome { return v; }, RunOn::Caller)}};
  CommandDispatcher dispatcher{plugins, services, [this](Call& call) {
                                 const CommandSpec* spec = commands.find(call.command);
                                 if (!spec) return false;
                                 spec->run(call);
                                 return true;
                               }};
  bridge::Router router{kKey, kAddress, services.context().access_table, services.windows(), dispatcher};
  CapturingRuntime runtime;
  bridge::BridgeWiring wiring{router, services.windows(), services.main(), [](std::function<void()> task) { task(); },
                              services.context().assets};

  App() {
    for (auto& p : builtin_plugins()) plugins.add(std::move(p));
    services.windows().add("main", "main", "https://localhost:27443");
    services.main().attach(&runtime, nullptr);
    bridge::install_bridge(runtime, wiring);
  }
};

App& app() {
  static App a;
  return a;
}

// The payload of each case: {"value": {"a": <a text>}}, about `size` bytes; the reply is the object.
std::string payload_json(std::size_t size) {
  return "{\"value\":{\"a\":\"" + std::string(size > 18 ? size - 18 : 0, 'x') + "\"}}";
}

// A request as the engine hands it: the bridge's four headers, the engine's own.
platform::HttpRequest scheme_request(const std::string& body) {
  platform::HttpRequest r;
  r.method = "POST";
  r.url = "ipc://localhost/echo";
  r.headers.add("Origin", "https://localhost:27443");
  r.headers.add("Referer", "https://localhost:27443/bench.html");
  r.headers.add("Accept", "*/*");
  r.headers.add("User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15");
  r.headers.add("content-type", "application/json");
  r.headers.add("halyx-callback", "3141592653");
  r.headers.add("halyx-error", "2718281828");
  r.headers.add("halyx-invoke-key", kKey);
  r.body.assign(body.begin(), body.end());
  return r;
}

std::string message_text(const std::string& payload) {
  return std::string("{\"cmd\":\"echo\",\"callback\":3141592653,\"error\":2718281828,\"options\":{\"customProtocolIpcBlocked\":true},\"payload\":") +
         payload + ",\"__HALYX_INVOKE_KEY__\":\"" + kKey + "\"}";
}

void SchemeCall(benchmark::State& state) {
  App& a = app();
  const platform::HttpRequest request = scheme_request(payload_json(static_cast<std::size_t>(state.range(0))));
  auto responder = std::make_shared<Responder>();
  for (auto _ : state) {
    platform::HttpRequest r = request;  // as the backend makes one from the engine's request
    a.runtime.ipc("main", std::move(r), responder);
  }
  if (responder->answered != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a call was not answered");
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The least a scheme call needs: its body read as JSON once, the reply's value written once.
void SchemeBaseline(benchmark::State& state) {
  const platform::HttpRequest request = scheme_request(payload_json(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    platform::HttpRequest r = request;
    auto v = json::parse(std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()));
    std::string reply = bj::serialize(v->as_object().at("value"));
    benchmark::DoNotOptimize(reply.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The callback script with the reply's text written into it once: through JSON.parse('…') for an
// object over 10 KiB (quotes, backslashes and line breaks escaped), as it is. Written here rather
// than taken from the app's emitter, so that one baseline serves every build it is measured against.
std::string least_script(std::uint32_t id, const std::string& reply) {
  const bool parse = reply.size() > bridge::kCallbackParseThreshold;
  std::string out;
  out.reserve(reply.size() + reply.size() / 8 + 80);
  out += "window.__HALYX_INTERNALS__.runCallback(";
  out += std::to_string(id);
  out += ", ";
  if (!parse) {
    out += reply;
  } else {
    out += "JSON.parse('";
    std::size_t run = 0;
    for (std::size_t i = 0; i < reply.size(); ++i) {
      const char c = reply[i];
      if (c != '\n' && c != '\r' && c != '\\' && c != '\'') continue;
      out.append(reply, run, i - run);
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : "\\'";
      run = i + 1;
    }
    out.append(reply, run, std::string::npos);
    out += "')";
  }
  out += ')';
  return out;
}

void MessageCall(benchmark::State& state) {
  App& a = app();
  const std::string text = message_text(payload_json(static_cast<std::size_t>(state.range(0))));
  const std::size_t before = a.runtime.scripts;
  for (auto _ : state) {
    std::string t = text;  // as the backend takes the engine's string
    a.runtime.message("main", "https://localhost:27443/bench.html", std::move(t));
  }
  if (a.runtime.scripts - before != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a call was not answered");
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The least a message call needs: the message read as JSON once, the reply written once into its
// callback script.
void MessageBaseline(benchmark::State& state) {
  const std::string text = message_text(payload_json(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    std::string t = text;
    auto v = json::parse(t);
    std::string script = least_script(3141592653u, bj::serialize(v->as_object().at("payload").as_object().at("value")));
    benchmark::DoNotOptimize(script.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Payload sizes: a tiny call, 10 KiB, 1 MiB.
BENCHMARK(SchemeBaseline)->Arg(16)->Arg(10 << 10)->Arg(1 << 20);
BENCHMARK(SchemeCall)->Arg(16)->Arg(10 << 10)->Arg(1 << 20);
BENCHMARK(MessageBaseline)->Arg(16)->Arg(10 << 10)->Arg(1 << 20);
BENCHMARK(MessageCall)->Arg(16)->Arg(10 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
