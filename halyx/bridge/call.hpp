#pragma once
// The call model: what routing hands to the owner of an admitted command, and the owner's side of
// dispatch. Owners (the plugin store, the application's own handler) live above the bridge and are
// reached only through `Dispatcher`.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "halyx/bridge/invoke.hpp"
#include "halyx/config/access_table.hpp"
#include "halyx/platform/http.hpp"

namespace halyx::bridge {

// A call admitted by routing, with what the native side knows about the caller. Command bodies see
// it as halyx::Call (plugins/command.hpp): the same fields plus the application's services.
struct Call {
  std::string command;  // the command's own name ("title"); the full key for application commands
  std::string webview_label;
  std::string window_label;
  std::uint64_t document = 0;  // which document of the web view made the call (see WebviewPlace)
  Payload payload;
  platform::Headers headers;
  std::shared_ptr<ReplyPath> reply;
  std::vector<acl::AccessEntry> acl;  // the entries that admitted the call
};

// Hands admitted calls to their owners. The owner that takes a call owns its reply.
class Dispatcher {
 public:
  enum class Found { Handled, NoPlugin, NoCommand };
  virtual ~Dispatcher() = default;
  // A plugin's command (call.command is the command's own name).
  virtual Found dispatch_plugin(std::string_view plugin, Call& call) = 0;
  // An application command (call.command is the full key); false when nobody knows it.
  virtual bool dispatch_app(Call& call) = 0;
};

// What the bridge needs to know about a web view: its window and the origin of its start address.
struct WebviewPlace {
  std::string window_label;
  std::string origin;  // scheme://host[:port] of the web view's start address, or "null"
  std::uint64_t document = 0;  // counts the documents committed in the web view
};

class WebviewDirectory {
 public:
  virtual ~WebviewDirectory() = default;
  virtual std::optional<WebviewPlace> find_webview(const std::string& label) const = 0;
  // Whether the web view is known, without copying its place.
  virtual bool has_webview(const std::string& label) const { return find_webview(label).has_value(); }
};

// Runs script in a web view's top document from any thread (held until its first page commits);
// false when that cannot be done (the web view or the event loop is gone).
class ScriptSink {
 public:
  virtual ~ScriptSink() = default;
  virtual bool evaluate_script(const std::string& webview_label, std::string script) = 0;
  // An event delivery, the JSON text "[event, payload, [listener ids]]": queued in order with
  // the scripts; deliveries that follow one another reach the page's listeners in one call.
  virtual bool deliver_event(const std::string& webview_label, std::string delivery) = 0;
};

}  // namespace halyx::bridge
