/*
 * Builds the scripts a page runs at document start by filling placeholders in named script
 * sources. Values for __TEMPLATE_ names are passed through js::value, while those for __RAW_ names
 * are handed over as finished script text, so they must already be valid code or a quoted literal.
 * bootstrap_scripts puts the pieces in order, taking the key's half of the transport ready-made
 * from its inputs.
 */
#include "halyx/bridge/scripts.hpp"

#include "halyx/bridge/channel.hpp"
#include "halyx/core/js.hpp"
#include "halyx/core/page_scripts.hpp"

namespace halyx::bridge {

using scripts::render;
using scripts::source;

std::string render_transport_script(std::string_view invoke_key, std::string_view os_name) {
  return render(source("transport_world"),
                {{"__TEMPLATE_os_name__", js::value(boost::json::string(os_name))},
                 {"__TEMPLATE_fetch_channel_data_command__", js::value(boost::json::string(kChannelFetchCommand))},
                 {"__TEMPLATE_invoke_key__", js::value(boost::json::string(invoke_key))}});
}

std::string render_page_transport_script() {
  return render(source("transport"), {{"__RAW_process_ipc_message_fn__", std::string(source("process_ipc_message"))}});
}

// The pattern script has a placeholder of its own, so it is rendered first and inserted as
// finished text. With freezing off, its slot is filled with an empty string.
std::string render_bundle(bool freeze_prototype, const boost::json::value& pattern, std::string_view event_dispatch) {
  return render(source("bundle"),
                {{"__RAW_freeze_prototype__", freeze_prototype ? std::string(source("freeze_prototype")) : ""},
                 {"__RAW_pattern_script__", render(source("pattern"), {{"__TEMPLATE_pattern__", js::value(pattern)}})},
                 {"__RAW_ipc_script__", std::string(source("ipc_dispatcher"))},
                 {"__RAW_core_script__", std::string(source("core"))},
                 {"__RAW_event_initialization_script__", std::string(event_dispatch)}});
}

// The function scope keeps a plugin's `var` and function declarations from becoming page globals.
// The script's world is not carried over, so the result has the default one.
platform::UserScript plugin_page_script(const platform::UserScript& script) {
  return {"(function () { " + script.source + " })();", script.main_frame_only};
}

std::vector<platform::UserScript> bootstrap_scripts(const BootstrapInputs& in, const WebviewScripts& w) {
  std::vector<platform::UserScript> list;
  list.push_back({std::string(source("globals")), true});
  // The transport's two halves: the key's in the bridge's world, the page's beside the other scripts.
  list.push_back({in.transport_script, true, platform::ScriptWorld::Bridge});
  list.push_back({render_page_transport_script(), true});
  list.push_back({render(source("metadata"), {{"__RAW_window_label__", js::string_literal(w.window_label)},
                                              {"__RAW_webview_label__", js::string_literal(w.webview_label)}}),
                  true});
  // The plain pattern name is wrapped in an object here: "x" reaches the pattern script as an
  // object whose "pattern" member is "x".
  list.push_back({render_bundle(in.freeze_prototype, boost::json::object{{"pattern", in.pattern}}, in.event_dispatch),
                  true});
  for (const auto& script : in.plugin_scripts) list.push_back(plugin_page_script(script));
  // Unlike plugin scripts, these go in unwrapped and keep their own frame and world settings.
  for (const auto& extra : w.extra) list.push_back(extra);
  if (w.zoom_hotkeys) {
    list.push_back({render(source("zoom_hotkeys"), {{"__TEMPLATE_os_name__", js::value(boost::json::string(in.profile.os_name))}}),
                    true});
  }
  return list;
}

}  // namespace halyx::bridge
