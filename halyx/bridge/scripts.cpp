#include "halyx/bridge/scripts.hpp"

#include <boost/json/serialize.hpp>
#include <stdexcept>

#include "halyx/app/manager.hpp"
#include "halyx/core/platform_profile.hpp"

#define HALYX_SCRIPT(sym)               \
  extern const unsigned char sym[];     \
  extern const std::size_t sym##_size;
HALYX_SCRIPT(halyx_js_globals)
HALYX_SCRIPT(halyx_js_transport)
HALYX_SCRIPT(halyx_js_process_ipc_message)
HALYX_SCRIPT(halyx_js_metadata)
HALYX_SCRIPT(halyx_js_bundle)
HALYX_SCRIPT(halyx_js_freeze_prototype)
HALYX_SCRIPT(halyx_js_pattern)
HALYX_SCRIPT(halyx_js_ipc_dispatcher)
HALYX_SCRIPT(halyx_js_core)
HALYX_SCRIPT(halyx_js_path_plugin)
HALYX_SCRIPT(halyx_js_event_plugin)
HALYX_SCRIPT(halyx_js_unregister_listener)
HALYX_SCRIPT(halyx_js_webview_print)
HALYX_SCRIPT(halyx_js_drag_region)
HALYX_SCRIPT(halyx_js_zoom_hotkeys)
HALYX_SCRIPT(halyx_js_event_dispatch)
HALYX_SCRIPT(halyx_js_event_listen)
HALYX_SCRIPT(halyx_js_event_emit)
#undef HALYX_SCRIPT

namespace halyx::bridge {
namespace {

struct Source {
  std::string_view name;
  const unsigned char* data;
  const std::size_t* size;
};

#define HALYX_SOURCE(name) {#name, halyx_js_##name, &halyx_js_##name##_size}
const Source kSources[] = {
    HALYX_SOURCE(globals),        HALYX_SOURCE(transport),     HALYX_SOURCE(process_ipc_message),
    HALYX_SOURCE(metadata),       HALYX_SOURCE(bundle),        HALYX_SOURCE(freeze_prototype),
    HALYX_SOURCE(pattern),        HALYX_SOURCE(ipc_dispatcher), HALYX_SOURCE(core),
    HALYX_SOURCE(path_plugin),    HALYX_SOURCE(event_plugin),  HALYX_SOURCE(unregister_listener),
    HALYX_SOURCE(webview_print),  HALYX_SOURCE(drag_region),   HALYX_SOURCE(zoom_hotkeys),
    HALYX_SOURCE(event_dispatch), HALYX_SOURCE(event_listen),  HALYX_SOURCE(event_emit),
};
#undef HALYX_SOURCE

// Script files end with a newline; the fragments that are expressions are inserted without it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view script_source(std::string_view name) {
  for (const Source& s : kSources)
    if (s.name == name) return trimmed(std::string_view(reinterpret_cast<const char*>(s.data), *s.size));
  throw std::logic_error("no page script named " + std::string(name));
}

std::string js_value(const boost::json::value& v) {
  const std::string json = boost::json::serialize(v);
  std::string out = "JSON.parse('";
  for (char c : json) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += "')";
  return out;
}

std::string js_string(std::string_view text) { return js_value(boost::json::string(text)); }

std::string render(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> fills) {
  std::string out(source);
  for (const auto& [name, text] : fills) {
    std::size_t pos = 0;
    while ((pos = out.find(name, pos)) != std::string::npos) {
      out.replace(pos, name.size(), text);
      pos += text.size();
    }
  }
  return out;
}

std::string render_transport_script(std::string_view invoke_key, std::string_view os_name) {
  return render(script_source("transport"),
                {{"__RAW_process_ipc_message_fn__", std::string(script_source("process_ipc_message"))},
                 {"__TEMPLATE_os_name__", js_string(os_name)},
                 {"__TEMPLATE_fetch_channel_data_command__", js_string("plugin:__HALYX_CHANNEL__|fetch")},
                 {"__TEMPLATE_invoke_key__", js_string(invoke_key)}});
}

std::string render_bundle(bool freeze_prototype, const boost::json::value& pattern, std::string_view event_dispatch) {
  return render(script_source("bundle"),
                {{"__RAW_freeze_prototype__", freeze_prototype ? std::string(script_source("freeze_prototype")) : ""},
                 {"__RAW_pattern_script__", render(script_source("pattern"), {{"__TEMPLATE_pattern__", js_value(pattern)}})},
                 {"__RAW_ipc_script__", std::string(script_source("ipc_dispatcher"))},
                 {"__RAW_core_script__", std::string(script_source("core"))},
                 {"__RAW_event_initialization_script__", std::string(event_dispatch)}});
}

std::vector<platform::UserScript> bootstrap_scripts(const AppHandle& app, const WebviewScripts& w) {
  const auto& config = app.config();
  const PlatformProfile& profile = platform_profile();
  std::vector<platform::UserScript> list;

  list.push_back({std::string(script_source("globals")), true});
  list.push_back({app.manager().transport_script, true});
  list.push_back({render(script_source("metadata"),
                         {{"__RAW_window_label__", boost::json::serialize(boost::json::string(w.window_label))},
                          {"__RAW_webview_label__", boost::json::serialize(boost::json::string(w.webview_label))}}),
                  true});
  list.push_back({render_bundle(config.security.freeze_prototype,
                                boost::json::object{{"pattern", config.security.pattern}},
                                script_source("event_dispatch")),
                  true});

  // Each plugin's page script, in registration order, in a function scope of its own.
  app.manager().plugins.with_plugins([&](const auto& plugins) {
    for (const auto& plugin : plugins) {
      if (auto script = plugin->page_script(profile)) {
        list.push_back({"(function () { " + script->source + " })();", script->main_frame_only});
      }
    }
  });

  for (const auto& extra : w.extra) list.push_back(extra);

  if (w.zoom_hotkeys) {
    list.push_back({render(script_source("zoom_hotkeys"),
                           {{"__TEMPLATE_os_name__", js_string(profile.os_name)}}),
                    true});
  }
  return list;
}

}  // namespace halyx::bridge
