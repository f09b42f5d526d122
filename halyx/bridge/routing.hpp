#pragma once
// Routing: the invoke-key check, local or remote, the access check, and dispatch to the owner of the
// command. Every call ends in exactly one reply, or none when the invoke key is wrong.
#include <memory>
#include <mutex>
#include <string>

#include "halyx/bridge/call.hpp"
#include "halyx/bridge/invoke.hpp"
#include "halyx/config/access_table.hpp"
#include "halyx/core/line_budget.hpp"
#include "halyx/core/origin.hpp"

namespace halyx::bridge {

// A page is local when it is served by the application content scheme (halyx://localhost), or from
// the web address's scheme, host and port (default ports ignored).
bool is_local_page(std::string_view page_url, std::string_view web_address);

// The same rule with the web address read once, for a check made on every call.
class LocalPages {
 public:
  explicit LocalPages(std::string_view web_address) : base_(origin_of(web_address)) {}
  bool contains(std::string_view page_url) const;

 private:
  std::optional<WebOrigin> base_;  // nothing for a base that cannot have paths: it matches nothing
};

// Whether a call of this key needs the access table's admission: every plugin command but the channel
// fetch (a transport step every page may take); an application command from a remote page, or from a
// local one when the table covers application commands.
bool checked_by_access_table(std::string_view key, bool local_page, const acl::AccessTable& table);

class Router {
 public:
  // `invoke_key` is the run's secret; `web_address` decides which pages are local.
  Router(std::string invoke_key, std::string web_address, const acl::AccessTable& table,
         const WebviewDirectory& webviews, Dispatcher& dispatcher)
      : invoke_key_(std::move(invoke_key)), local_pages_(web_address), table_(table), webviews_(webviews),
        dispatcher_(dispatcher) {}

  void route(const std::string& webview_label, InvokeRequest request, std::shared_ptr<ReplyPath> reply) const;

 private:
  const std::string invoke_key_;  // secret: never logged or written
  const LocalPages local_pages_;
  const acl::AccessTable& table_;
  // The table is read-only after start-up; its lock is still taken for each check, before the window
  // registry's, so that a table that can change (loaded grants) needs no new lock order.
  mutable std::mutex table_lock_;
  const WebviewDirectory& webviews_;
  Dispatcher& dispatcher_;
  // A page can send calls with a wrong key as fast as it likes: the line that reports them is bounded.
  mutable LineBudget mismatch_lines_{10, std::chrono::seconds(10)};
};

}  // namespace halyx::bridge
