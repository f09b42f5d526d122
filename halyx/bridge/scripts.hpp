#pragma once
// The page bootstrap scripts: real .js files embedded at build time, rendered with placeholders, and
// the ordered list every web view receives at document start.
#include <boost/json/value.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "halyx/platform/platform.hpp"

namespace halyx {
class AppHandle;
}

namespace halyx::bridge {

// The script files, by name ("core", "transport", ...).
std::string_view script_source(std::string_view name);

// A value placeholder's replacement: JSON.parse('<J>') with backslashes and single quotes escaped.
std::string js_value(const boost::json::value& v);

// The value placeholder of a text.
std::string js_string(std::string_view text);

// Replaces every occurrence of each placeholder name with its text.
std::string render(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> fills);

// The transport script, rendered once per run with the invoke key.
std::string render_transport_script(std::string_view invoke_key, std::string_view os_name);

// The bridge bundle: (prototype freezing,) pattern, dispatcher, core bridge, event dispatch.
std::string render_bundle(bool freeze_prototype, const boost::json::value& pattern, std::string_view event_dispatch);

struct WebviewScripts {
  std::string window_label;
  std::string webview_label;
  bool zoom_hotkeys = false;
  std::vector<platform::UserScript> extra;  // the web view's own initialization scripts
};

// The application's list for one web view, in document order (the platform places its own
// message script before these).
std::vector<platform::UserScript> bootstrap_scripts(const AppHandle& app, const WebviewScripts& webview);

}  // namespace halyx::bridge
