#pragma once
// Commands: each plugin declares its commands once, in one table; dispatch and argument reading are
// derived from it. An admitted call carries what the native side knows about the caller.
#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "halyx/app/manager.hpp"
#include "halyx/bridge/channel.hpp"
#include "halyx/bridge/invoke.hpp"
#include "halyx/config/access_table.hpp"
#include "halyx/core/json_read.hpp"

namespace halyx {

// A call admitted by routing, as a plugin receives it.
struct Call {
  std::string command;  // the command's own name ("title"); the full key for application commands
  std::string webview_label;
  std::string window_label;
  AppHandle app;
  bridge::Payload payload;
  platform::Headers headers;
  std::shared_ptr<bridge::ReplyPath> reply;
  std::vector<acl::AccessEntry> acl;  // the entries that admitted the call
};

// JSON text a command has already serialised.
struct JsonText {
  std::string text;
};

// What a command ends in: a JSON value, JSON text or raw bytes, or an error value.
using Success = std::variant<boost::json::value, bridge::Bytes, JsonText>;
using Outcome = tl::expected<Success, boost::json::value>;

inline Outcome error_text(std::string_view text) { return tl::unexpected(boost::json::value(text)); }

// A channel argument: the page callback that receives the command's stream of messages.
using ChannelArg = std::shared_ptr<bridge::Channel>;
// The raw request body as the argument itself (raw-byte commands).
struct RawBody {
  bridge::Payload payload;
};

// The calling web view's resource table (an empty one when the web view is gone).
std::shared_ptr<ResourceTable> webview_resources(const Call& call);

// "invalid args `<key>` for command `<command>`: <message>"
std::string invalid_args(std::string_view key, std::string_view command, std::string_view message);

// Reads one argument of a call by key, with the shared texts: bytes payload, missing key, type.
class ArgReader {
 public:
  explicit ArgReader(const Call& call) : call_(call) {}

  template <class T>
  Result<T> get(std::string_view key) const {
    if constexpr (std::is_same_v<T, RawBody>) {
      return RawBody{call_.payload};
    } else {
      const boost::json::value* v = nullptr;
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
  Status lookup(std::string_view key, const boost::json::value*& out) const;

  template <class T>
  Result<T> decode_one(const boost::json::value& v) const {
    if constexpr (std::is_same_v<T, ChannelArg>) {
      return channel(v);
    } else {
      return json::decode<T>(v);
    }
  }
  Result<ChannelArg> channel(const boost::json::value& v) const;

  const Call& call_;
};

// One entry of a plugin's command table.
struct CommandSpec {
  std::string name;
  std::function<void(Call&)> run;  // owns the call's reply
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

namespace detail {
template <class T>
bool read_arg(const ArgReader& reader, std::string_view key, std::optional<T>& slot, std::string_view& failed_key,
              std::string& message) {
  auto r = reader.get<T>(key);
  if (!r) {
    failed_key = key;
    message = std::move(r.error());
    return false;
  }
  slot.emplace(std::move(*r));
  return true;
}

template <class... A, std::size_t... I>
bool read_args(const ArgReader& reader, const std::array<std::string_view, sizeof...(A)>& keys,
               std::tuple<std::optional<A>...>& out, std::string_view& failed_key, std::string& message,
               std::index_sequence<I...>) {
  bool ok = true;
  ((ok = ok && read_arg<A>(reader, keys[I], std::get<I>(out), failed_key, message)), ...);
  return ok;
}
}  // namespace detail

// Where a command's body runs: on the task pool (the default: it may block or take long), or at once
// on the thread that routes the call (the main thread), for quick bodies that only compute.
enum class RunOn { Pool, Caller };

// A command whose arguments A... are read from `keys`, in order (the first failing one decides the
// error), and whose body `Outcome body(const Call&, A...)` runs as `where` says; its outcome is the reply.
template <class... A, class F>
CommandSpec command(std::string name, std::array<std::string_view, sizeof...(A)> keys, F body,
                    RunOn where = RunOn::Pool) {
  return CommandSpec{std::move(name), [keys, body, where](Call& call) {
                       std::tuple<std::optional<A>...> args;
                       std::string_view failed_key;
                       std::string message;
                       if (!detail::read_args<A...>(ArgReader(call), keys, args, failed_key, message,
                                                    std::index_sequence_for<A...>{})) {
                         call.reply->resolve(bridge::Reply::err_text(invalid_args(failed_key, call.command, message)));
                         return;
                       }
                       if (where == RunOn::Caller) {
                         run_guarded(call, [&] {
                           return std::apply([&](auto&... a) { return body(call, std::move(*a)...); }, args);
                         });
                         return;
                       }
                       call.app.spawn([call, body, args = std::move(args)]() mutable {
                         run_guarded(call, [&] {
                           return std::apply([&](auto&... a) { return body(call, std::move(*a)...); }, args);
                         });
                       });
                     }};
}

// The commands of one plugin. A name declared twice is a hard error when the plugin is made.
class CommandTable {
 public:
  CommandTable() = default;
  CommandTable(std::vector<CommandSpec> specs);
  const CommandSpec* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<CommandSpec> specs_;
};

}  // namespace halyx
