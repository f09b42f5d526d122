#include "halyx/plugins/command.hpp"

#include <set>

namespace halyx {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view message) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(message);
}

// The label alone is not enough: a web view keeps it when its page changes, so the documents are
// compared too.
std::optional<WebviewInfo> caller_webview(const Call& call) {
  auto info = call.app.windows().webview(call.webview_label);
  if (!info || info->document != call.document) return std::nullopt;
  return info;
}

std::shared_ptr<ResourceTable> webview_resources(const Call& call) {
  // A call of a document that has since been replaced sees an empty table that ends with the call.
  if (auto info = caller_webview(call)) return info->resources;
  return std::make_shared<ResourceTable>();
}

Status ArgReader::lookup(std::string_view key, boost::json::value*& out) const {
  out = nullptr;
  if (!std::holds_alternative<boost::json::value>(call_.payload)) {
    return fail("command " + call_.command + " expected a value for key " + std::string(key) +
                " but the IPC call used a bytes payload");
  }
  auto& v = std::get<boost::json::value>(call_.payload);
  if (v.is_object()) out = v.get_object().if_contains(key);
  return {};
}

Result<ChannelArg> ArgReader::channel(const boost::json::value& v) const { return channel_arg(call_, v); }

Result<ChannelArg> channel_arg(const Call& call, const boost::json::value& v) {
  if (!v.is_string()) return fail(json::invalid_type(v, "a string"));
  auto id = bridge::parse_channel_reference(v.get_string());
  if (!id) return fail(id.error());
  // The sender below may outlive the call, so it captures the services pointer and a copy of the
  // label, never the call itself. The services must outlive the channel.
  Services* app = &call.app;
  const std::string label = call.webview_label;
  // A send to a web view that is gone fails (its messages would never be read).
  return std::make_shared<bridge::Channel>(
      *id, label,
      [app, label](std::string script) {
        return app->windows().webview(label).has_value() && app->main().evaluate_script(label, std::move(script));
      },
      &app->channel_data());
}

void reply_with(const Call& call, Outcome outcome) {
  if (!outcome) {
    call.reply->resolve(bridge::Reply::err(std::move(outcome.error())));
  } else if (auto* bytes = std::get_if<bridge::Bytes>(&*outcome)) {
    call.reply->resolve(bridge::Reply::ok_bytes(std::move(*bytes)));
  } else if (auto* text = std::get_if<JsonText>(&*outcome)) {
    call.reply->resolve(bridge::Reply::ok_json_text(std::move(text->text)));
  } else {
    call.reply->resolve(bridge::Reply::ok(std::get<boost::json::value>(*outcome)));
  }
}

CommandTable::CommandTable(std::vector<CommandSpec> specs) : specs_(std::move(specs)) {
  std::set<std::string> names;
  for (const auto& s : specs_) {
    if (!names.insert(s.name).second) throw std::logic_error("command `" + s.name + "` is declared twice");
    // Each key is read once: a raw value is taken out of the payload when it is read.
    std::set<std::string_view> keys;
    for (const auto& a : s.args) {
      if (!keys.insert(a.key).second) throw std::logic_error("command `" + s.name + "` reads key `" + a.key + "` twice");
    }
  }
}

// The pointer refers into specs_, so it holds only while this table lives and is not reassigned.
const CommandSpec* CommandTable::find(std::string_view name) const {
  for (const auto& s : specs_)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& s : specs_) out.push_back(s.name);
  return out;
}

}  // namespace halyx
