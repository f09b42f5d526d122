#include "halyx/bridge/routing.hpp"

#include <boost/url/parse.hpp>
#include <cstdio>

#include "halyx/bridge/channel.hpp"
#include "halyx/core/text.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx::bridge {
namespace {

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return "";
}

struct Place {
  std::string scheme, host, port;
  bool host_is_name = false;
};

std::optional<Place> place_of(std::string_view url) {
  auto u = boost::urls::parse_uri(url);
  if (!u || !u->has_authority()) return std::nullopt;
  Place p{text::ascii_lower(u->scheme()), text::ascii_lower(u->encoded_host()), std::string(u->port()),
          u->host_type() == boost::urls::host_type::name};
  if (p.port == default_port(p.scheme)) p.port.clear();
  return p;
}

}  // namespace

bool is_local_page(std::string_view page_url, std::string_view frontend_address) {
  auto page = place_of(page_url);
  if (!page) return false;
  if (page->scheme == "halyx" && page->host_is_name && page->host == "localhost") return true;
  auto base = place_of(boost::urls::parse_uri(frontend_address) ? frontend_address : "halyx://localhost");
  if (!base) return false;  // a base that cannot have paths matches nothing
  return page->scheme == base->scheme && page->host == base->host && page->port == base->port;
}

void route(const AppHandle& app, const std::string& webview_label, InvokeRequest req, std::shared_ptr<ReplyPath> reply) {
  Manager& m = app.manager();

  // 1. The invoke key, byte for byte. A mismatch is reported once, with the received value escaped
  //    so that it cannot forge further lines (never the expected key), and the call gets no reply.
  if (req.invoke_key != m.invoke_key) {
    std::fprintf(stderr, "halyx: dropped a call whose invoke key did not match (received %s)\n",
                 text::json_quote(req.invoke_key).c_str());
    std::fflush(stderr);
    reply->drop();
    return;
  }

  // 2. Local or remote.
  const acl::Origin origin{is_local_page(req.url, app.config().build.frontend_dist), req.url};

  // 3-4. Resolve access: the table's lock first, then the window's.
  std::optional<std::vector<acl::AccessEntry>> admitted;
  std::string window_label;
  bool app_permissions = false;
  {
    std::lock_guard lock(m.access_table_lock);
    if (auto info = m.windows.webview(webview_label)) window_label = info->window_label;
    admitted = app.context().access_table.resolve(req.cmd, window_label, webview_label, origin);
    app_permissions = app.context().access_table.app_permissions;
  }

  // 5. Which calls are checked.
  constexpr std::string_view kPrefix = "plugin:";
  const bool is_plugin = req.cmd.rfind(kPrefix, 0) == 0;
  const bool checked = is_plugin ? req.cmd != kChannelFetchCommand : (!origin.local || app_permissions);
  if (checked && !admitted) {
    reply->resolve(Reply::err_text("Command " + req.cmd + " not allowed by ACL"));
    return;
  }

  Call call{std::string(), webview_label, window_label, app, std::move(req.body), std::move(req.headers), reply,
            admitted.value_or(std::vector<acl::AccessEntry>{})};

  // 7. Application commands go to the application's handler, with the full key as their name.
  if (!is_plugin) {
    call.command = req.cmd;
    bool handled = false;
    if (m.app_command_handler) {
      try {
        handled = m.app_command_handler(call);
      } catch (const std::exception& e) {
        reply->resolve(Reply::err_text(e.what()));
        return;
      }
    }
    if (!handled) reply->resolve(Reply::err_text("Command " + req.cmd + " not found"));
    return;
  }

  // 6. Plugin commands: "plugin:<plugin>|<command>|...".
  const std::string_view rest = std::string_view(req.cmd).substr(kPrefix.size());
  const auto bar = rest.find('|');
  const std::string plugin_name(rest.substr(0, bar));
  std::string command;
  if (bar != std::string_view::npos) {
    const std::string_view after = rest.substr(bar + 1);
    command = after.substr(0, after.find('|'));
  }
  call.command = command;

  enum class Found { NoPlugin, NoCommand, Handled } found = Found::NoPlugin;
  m.plugins.with_plugins([&](const auto& plugins) {
    for (const auto& p : plugins) {
      if (p->name() != plugin_name) continue;
      found = p->handle(call) ? Found::Handled : Found::NoCommand;
      return;
    }
  });
  if (found == Found::NoPlugin) reply->resolve(Reply::err_text("plugin " + plugin_name + " not found"));
  if (found == Found::NoCommand) reply->resolve(Reply::err_text("Command " + command + " not found"));
}

}  // namespace halyx::bridge
