#pragma once
// A command call as the transports hand it to routing, and the single reply that comes back.
#include <atomic>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "halyx/platform/http.hpp"

namespace halyx::bridge {

using Bytes = std::vector<std::uint8_t>;

// What a page sent as the command's arguments: a JSON value, or raw bytes.
using Payload = std::variant<boost::json::value, Bytes>;

struct InvokeRequest {
  std::string cmd;              // the full command key
  std::uint32_t callback = 0;   // page callback of a result
  std::uint32_t error = 0;      // page callback of an error value
  std::string url;              // the calling page's address, as the transport determined it
  Payload body;
  platform::Headers headers;
  std::string invoke_key;
  // Set when the transport refused the payload (too deep, a key given twice) but can still answer:
  // routing then replies with this error once the invoke key has been checked.
  std::optional<std::string> body_error;
};

// The outcome of a call: success with JSON text, success with raw bytes, or an error value.
struct Reply {
  enum class Kind { Json, Raw, Error };
  Kind kind = Kind::Json;
  std::string json;            // Kind::Json: JSON text
  Bytes bytes;                 // Kind::Raw
  boost::json::value error;    // Kind::Error

  static Reply ok(const boost::json::value& v);
  static Reply ok_json_text(std::string text) { return Reply{Kind::Json, std::move(text), {}, {}}; }
  static Reply ok_bytes(Bytes b) { return Reply{Kind::Raw, {}, std::move(b), {}}; }
  static Reply err(boost::json::value v) { return Reply{Kind::Error, {}, {}, std::move(v)}; }
  static Reply err_text(std::string_view text) { return err(boost::json::value(text)); }
};

// The call's reply path. Used at most once, from any thread. A path that is let go without a reply
// answers with an error, so every call ends in exactly one reply, unless routing dropped it on
// purpose (a wrong invoke key), which leaves the page's call pending.
class ReplyPath {
 public:
  using Send = std::function<void(Reply)>;
  ReplyPath(std::string cmd, Send send) : cmd_(std::move(cmd)), send_(std::move(send)) {}
  ReplyPath(const ReplyPath&) = delete;
  ReplyPath& operator=(const ReplyPath&) = delete;
  ~ReplyPath();

  void resolve(Reply reply);
  void drop() { done_.store(true); }
  const std::string& cmd() const { return cmd_; }

 private:
  std::string cmd_;
  Send send_;
  std::atomic<bool> done_{false};
};

}  // namespace halyx::bridge
