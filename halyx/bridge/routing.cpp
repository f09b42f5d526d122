#include "halyx/bridge/routing.hpp"

#include <cstdio>

#include "halyx/bridge/channel.hpp"
#include "halyx/core/command_key.hpp"
#include "halyx/core/origin.hpp"
#include "halyx/core/text.hpp"

namespace halyx::bridge {

bool checked_by_access_table(std::string_view key, bool local_page, const acl::AccessTable& table) {
  if (parse_plugin_command_key(key)) return key != kChannelFetchCommand;
  return !local_page || table.app_permissions;
}

bool LocalPages::contains(std::string_view page_url) const {
  auto page = origin_of(page_url);
  if (!page) return false;
  if (page->scheme == "halyx" && page->host_is_name && page->host == "localhost") return true;
  return base_ && *page == *base_;
}

bool is_local_page(std::string_view page_url, std::string_view web_address) {
  return LocalPages(web_address).contains(page_url);
}

void Router::route(const std::string& webview_label, InvokeRequest req, std::shared_ptr<ReplyPath> reply) const {
  // 1. The invoke key, byte for byte. A mismatch is reported once, with the received value escaped
  //    so that it cannot forge further lines (never the expected key), and the call gets no reply.
  if (req.invoke_key != invoke_key_) {
    std::size_t held_back = 0;
    if (mismatch_lines_.allow(LineBudget::Clock::now(), held_back)) {
      const std::string more = held_back ? " (" + std::to_string(held_back) + " more not shown)" : "";
      std::fprintf(stderr, "halyx: dropped a call whose invoke key did not match (received %s)%s\n",
                   text::json_quote(req.invoke_key).c_str(), more.c_str());
      std::fflush(stderr);
    }
    reply->drop();
    return;
  }

  // A payload the transport refused is the call's error, answered only to the holder of the key.
  if (req.body_error) {
    reply->resolve(Reply::err_text(*req.body_error));
    return;
  }

  // 2. Local or remote.
  const acl::Origin origin{local_pages_.contains(req.url), req.url};

  // 3-4. Resolve access: the table's lock first, then the window's.
  std::optional<std::vector<acl::AccessEntry>> admitted;
  std::string window_label;
  std::uint64_t document = 0;
  {
    std::lock_guard lock(table_lock_);
    if (auto place = webviews_.find_webview(webview_label)) {
      window_label = std::move(place->window_label);
      document = place->document;
    }
    admitted = table_.resolve(req.cmd, window_label, webview_label, origin);
  }

  // 5. Which calls are checked.
  const std::optional<PluginCommand> plugin = parse_plugin_command_key(req.cmd);
  if (checked_by_access_table(req.cmd, origin.local, table_) && !admitted) {
    reply->resolve(Reply::err_text("Command " + req.cmd + " not allowed by ACL"));
    return;
  }

  Call call{std::string(), webview_label, std::move(window_label), document, std::move(req.body),
            std::move(req.headers), reply, admitted ? std::move(*admitted) : std::vector<acl::AccessEntry>{}};

  // 6-7. Application commands go to the application's handler, with the full key as their name;
  //      plugin commands to their plugin, by the command's own name.
  if (!plugin) {
    call.command = req.cmd;
    bool handled = false;
    try {
      handled = dispatcher_.dispatch_app(call);
    } catch (const std::exception& e) {
      reply->resolve(Reply::err_text(e.what()));
      return;
    }
    if (!handled) reply->resolve(Reply::err_text("Command " + req.cmd + " not found"));
    return;
  }
  call.command = std::string(plugin->command);
  switch (dispatcher_.dispatch_plugin(plugin->plugin, call)) {
    case Dispatcher::Found::Handled: break;
    case Dispatcher::Found::NoPlugin: reply->resolve(Reply::err_text("plugin " + std::string(plugin->plugin) + " not found")); break;
    case Dispatcher::Found::NoCommand: reply->resolve(Reply::err_text("Command " + std::string(plugin->command) + " not found")); break;
  }
}

}  // namespace halyx::bridge
