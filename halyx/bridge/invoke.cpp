/*
 * Settles a call once: an atomic flag lets the first reply through, and the destructor sends an
 * error if the flag was never set.
 */
#include "halyx/bridge/invoke.hpp"

#include <boost/json/serialize.hpp>

namespace halyx::bridge {

Reply Reply::ok(const boost::json::value& v) { return ok_json_text(boost::json::serialize(v)); }

void ReplyPath::resolve(Reply reply) {
  if (done_.exchange(true)) return;
  send_(std::move(reply));
}

ReplyPath::~ReplyPath() {
  if (!done_.load()) resolve(Reply::err_text("command " + cmd_ + " ended without a reply"));
}

}  // namespace halyx::bridge
