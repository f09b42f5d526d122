#pragma once
// Commands: each plugin declares its commands once, in one table. A declaration names the command,
// the argument keys in order, and the body; the argument types are those of the body's parameters,
// so dispatch and argument reading are derived from the one declaration:
//
//   command("set_title", {"label", "value"},
//           [](const Call& call, std::optional<std::string> label, std::string title) -> Outcome { ... })
//
// The number of keys is checked against the body's parameters when the table is compiled.
#include <algorithm>
#include <array>
#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "halyx/bridge/call.hpp"
#include "halyx/bridge/channel.hpp"
#include "halyx/core/json_read.hpp"
#include "halyx/services/services.hpp"

namespace halyx {

// An admitted call as a command body sees it: the call, and the application's services.
struct Call : bridge::Call {
  Services& app;
};

// JSON text a command has already serialised.
struct JsonText {
  std::string text;
};

// What a command ends in: a JSON value, JSON text or raw bytes, or an error value.
using Success = std::variant<boost::json::value, bridge::Bytes, JsonText>;
using Outcome = tl::expected<Success, boost::json::value>;

inline Outcome error_text(std::string_view text) { return tl::unexpected(boost::json::value(text)); }
// null on success, the error's text otherwise.
inline Outcome outcome(const Status& st) {
  if (!st) return error_text(st.error());
  return boost::json::value(nullptr);
}
// null when a step run on the main thread was reached and succeeded; the first error's text otherwise.
inline Outcome outcome(const Result<Status>& r) {
  if (!r) return error_text(r.error());
  return outcome(*r);
}
// The value on success (as JSON), the error's text otherwise.
template <class T>
Outcome outcome(Result<T> r) {
  if (!r) return error_text(r.error());
  return boost::json::value_from(std::move(*r));
}

// A channel argument: the page callback that receives the command's stream of messages.
using ChannelArg = std::shared_ptr<bridge::Channel>;
// The raw request body as the argument itself (raw-byte commands).
struct RawBody {
  bridge::Payload payload;
};

// A channel argument read from a value of the call (also one nested in another argument).
Result<ChannelArg> channel_arg(const Call& call, const boost::json::value& v);

// The calling document's resource table (an empty one when the web view or the document is gone).
std::shared_ptr<ResourceTable> webview_resources(const Call& call);
// The calling web view's record while the document that made the call is still its document.
std::optional<WebviewInfo> caller_webview(const Call& call);

// "invalid args `<key>` for command `<command>`: <message>"
std::string invalid_args(std::string_view key, std::string_view command, std::string_view message);

// Reads one argument of a call by key, with the shared texts: bytes payload, missing key, type.
// A raw JSON value or the raw body is taken out of the call's payload, not copied (the body gets the
// page's value itself), so each key is read once, before the body runs: a command table refuses a
// key declared twice, and a raw body is a command's only argument.
class ArgReader {
 public:
  explicit ArgReader(Call& call) : call_(call) {}

  template <class T>
  Result<T> get(std::string_view key) {
    if constexpr (std::is_same_v<T, RawBody>) {
      return RawBody{std::move(call_.payload)};
    } else {
      boost::json::value* v = nullptr;
      if (auto st = lookup(key, v); !st) return fail(st.error());
      if constexpr (is_optional<T>::value) {
        if (!v || v->is_null()) return T{};
        auto r = decode_one<typename T::value_type>(*v);
        if (!r) return fail(r.error());
        return T(std::move(*r));
      } else {
        if (!v) return fail("command " + call_.command + " missing required key " + std::string(key));
        return decode_one<T>(*v);
      }
    }
  }

 private:
  template <class T>
  struct is_optional : std::false_type {};
  template <class T>
  struct is_optional<std::optional<T>> : std::true_type {};

  // Finds the value under `key` (null pointer when absent); fails for a bytes payload.
  Status lookup(std::string_view key, boost::json::value*& out) const;

  template <class T>
  Result<T> decode_one(boost::json::value& v) {
    if constexpr (std::is_same_v<T, ChannelArg>) {
      return channel(v);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
      return std::move(v);
    } else {
      return json::decode<T>(v);
    }
  }
  Result<ChannelArg> channel(const boost::json::value& v) const;

  Call& call_;
};

// One argument as the page passes it: its key, its type as the page API names it, and whether it may be
// left out (or null).
struct ArgSpec {
  std::string key;
  std::string type;
  bool optional = false;
};

// One entry of a plugin's command table.
struct CommandSpec {
  std::string name;
  std::function<void(Call&)> run;  // owns the call's reply
  // The arguments the table reads for the body, in order (derived from the body's parameters). A raw
  // command reads its own and lists none.
  std::vector<ArgSpec> args;
  bool raw = false;
  // What the page gets on success, as the page API names its type (the table declares it with the
  // command: `command(...).returns("PhysicalSize")`).
  std::string result;
  // The texts the command itself may answer with, a <placeholder> standing for a part that varies.
  // Those of reading arguments and reaching the main thread are shared by all commands and not listed.
  std::vector<std::string> errors;

  CommandSpec returns(std::string type) && {
    result = std::move(type);
    return std::move(*this);
  }
  CommandSpec fails_with(std::initializer_list<std::string_view> texts) && {
    add_errors(texts);
    return std::move(*this);
  }
  template <class Texts>
  CommandSpec fails_with(const Texts& texts) && {
    add_errors(texts);
    return std::move(*this);
  }

 private:
  // Each text once, in the order first declared.
  template <class Texts>
  void add_errors(const Texts& texts) {
    for (std::string_view t : texts) {
      if (std::find(errors.begin(), errors.end(), t) == errors.end()) errors.emplace_back(t);
    }
  }
};

// The page API's type of a command argument, and whether the page may leave it out.
template <class T>
struct CommandArgType {
  static std::string name() { return json::page_type<T>(); }
  static constexpr bool optional = false;
};
template <class T>
struct CommandArgType<std::optional<T>> {
  static std::string name() { return CommandArgType<T>::name(); }
  static constexpr bool optional = true;
};
template <>
struct CommandArgType<ChannelArg> {
  static std::string name() { return "Channel"; }
  static constexpr bool optional = false;
};
template <>
struct CommandArgType<RawBody> {
  static std::string name() { return "ArrayBuffer | Uint8Array"; }
  static constexpr bool optional = false;
};

// Replies to the call with an outcome.
void reply_with(const Call& call, Outcome outcome);

// Runs a command body and replies with its outcome; an exception it throws becomes the error reply.
template <class F>
void run_guarded(const Call& call, F&& body) noexcept {
  try {
    reply_with(call, body());
  } catch (const std::exception& e) {
    call.reply->resolve(bridge::Reply::err_text(e.what()));
  } catch (...) {
    call.reply->resolve(bridge::Reply::err_text("command " + call.command + " failed"));
  }
}

// Where a command's body runs: on the task pool (the default: it may block or take long), on the task
// pool one after another in the order the calls came (commands whose effects must apply in the order
// a page made them), or at once on the thread that routes the call (the main thread), for quick
// bodies that only compute.
enum class RunOn { Pool, InOrder, Caller };

namespace detail {

// The argument types of a body `Outcome (const Call&, A...)`.
template <class F>
struct BodyTraits : BodyTraits<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct BodyTraits<R (C::*)(const Call&, A...) const> {
  using Args = std::tuple<std::decay_t<A>...>;
  static_assert(std::is_same_v<R, Outcome>, "a command body answers an Outcome");
};
template <class C, class R, class... A>
struct BodyTraits<R (C::*)(const Call&, A...)> : BodyTraits<R (C::*)(const Call&, A...) const> {};

template <class Tuple>
struct has_raw_body;
template <class... A>
struct has_raw_body<std::tuple<A...>> : std::bool_constant<(std::is_same_v<A, RawBody> || ...)> {};

template <class Tuple>
struct ArgSlots;
template <class... A>
struct ArgSlots<std::tuple<A...>> {
  using type = std::tuple<std::optional<A>...>;
};

// Reads the arguments in key order; the first failing one decides the error.
template <class Args, std::size_t N, std::size_t... I>
bool read_args(ArgReader& reader, const std::array<std::string_view, N>& keys, typename ArgSlots<Args>::type& out,
               std::string& error, std::string_view command, std::index_sequence<I...>) {
  bool ok = true;
  auto one = [&](auto index) {
    constexpr std::size_t i = decltype(index)::value;
    if (!ok) return;
    auto r = reader.template get<std::tuple_element_t<i, Args>>(keys[i]);
    if (!r) {
      ok = false;
      error = invalid_args(keys[i], command, r.error());
      return;
    }
    std::get<i>(out).emplace(std::move(*r));
  };
  (one(std::integral_constant<std::size_t, I>{}), ...);
  (void)one;  // commands without arguments
  return ok;
}

template <class Args, std::size_t N, std::size_t... I>
std::vector<ArgSpec> arg_specs(const std::array<std::string_view, N>& keys, std::index_sequence<I...>) {
  return {ArgSpec{std::string(keys[I]), CommandArgType<std::tuple_element_t<I, Args>>::name(),
                  CommandArgType<std::tuple_element_t<I, Args>>::optional}...};
}

template <class F, std::size_t N>
CommandSpec make_command(std::string name, std::array<std::string_view, N> keys, F body, RunOn where) {
  using Args = typename BodyTraits<F>::Args;
  static_assert(std::tuple_size_v<Args> == N, "a command declares exactly one key for each argument of its body");
  static_assert(!has_raw_body<Args>::value || N == 1, "a raw body is a command's only argument (it is the whole payload)");
  std::vector<ArgSpec> described = arg_specs<Args, N>(keys, std::make_index_sequence<N>{});
  return CommandSpec{std::move(name), [keys, body = std::move(body), where](Call& call) {
                       typename ArgSlots<Args>::type args;
                       std::string error;
                       ArgReader reader(call);
                       if (!read_args<Args>(reader, keys, args, error, call.command, std::make_index_sequence<N>{})) {
                         call.reply->resolve(bridge::Reply::err_text(error));
                         return;
                       }
                       auto run = [body, args = std::move(args)](const Call& c) mutable {
                         run_guarded(c, [&] { return std::apply([&](auto&... a) { return body(c, std::move(*a)...); }, args); });
                       };
                       if (where == RunOn::Caller) return run(call);
                       // The call moves into the pool's task, payload and all; its reply path and
                       // name stay here as well, for a spawn that fails before the task is queued.
                       auto reply = call.reply;
                       std::string command = call.command;
                       auto task = [moved = std::move(call), run = std::move(run)]() mutable { run(moved); };
                       call.reply = std::move(reply);
                       call.command = std::move(command);
                       if (where == RunOn::InOrder) call.app.spawn_in_order(std::move(task));
                       else call.app.spawn(std::move(task));
                     },
                     std::move(described), false, {}, {}};
}

}  // namespace detail

// A command without arguments.
template <class F>
CommandSpec command(std::string name, F body, RunOn where = RunOn::Pool) {
  return detail::make_command<F, 0>(std::move(name), {}, std::move(body), where);
}

// A command whose body's arguments (after the call) are read from `keys`, in order.
template <std::size_t N, class F>
CommandSpec command(std::string name, const std::string_view (&keys)[N], F body, RunOn where = RunOn::Pool) {
  std::array<std::string_view, N> list{};
  for (std::size_t i = 0; i < N; ++i) list[i] = keys[i];
  return detail::make_command<F, N>(std::move(name), list, std::move(body), where);
}

// A command that owns its reply itself (it reads no arguments through the table).
inline CommandSpec raw_command(std::string name, std::function<void(Call&)> run) {
  return CommandSpec{std::move(name), std::move(run), {}, true, {}, {}};
}

// The commands of one plugin. A name declared twice is a hard error when the plugin is made.
class CommandTable {
 public:
  CommandTable() = default;
  CommandTable(std::vector<CommandSpec> specs);
  const CommandSpec* find(std::string_view name) const;
  std::vector<std::string> names() const;
  const std::vector<CommandSpec>& specs() const { return specs_; }

 private:
  std::vector<CommandSpec> specs_;
};

}  // namespace halyx
