#pragma once
// The page bootstrap scripts: the ordered list every web view receives at document start.
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "halyx/core/platform_profile.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::bridge {

// The transport's half in the bridge's own script world, rendered once per run with the invoke key.
std::string render_transport_script(std::string_view invoke_key, std::string_view os_name);

// The transport's half in the page's world: it holds no secret and hands calls to the other half.
std::string render_page_transport_script();

// The bridge bundle: (prototype freezing,) pattern, dispatcher, core bridge, event dispatch.
std::string render_bundle(bool freeze_prototype, const boost::json::value& pattern, std::string_view event_dispatch);

// What every web view's list is made of, fixed once the plugins are registered.
struct BootstrapInputs {
  std::string transport_script;  // carries the invoke key; runs in the bridge's own script world
  bool freeze_prototype = false;
  std::string pattern;
  std::string event_dispatch;    // the event bus's dispatch script
  std::vector<platform::UserScript> plugin_scripts;  // each plugin's page script, in registration order
  PlatformProfile profile;
};

// One web view's own part of the list.
struct WebviewScripts {
  std::string window_label;
  std::string webview_label;
  bool zoom_hotkeys = false;
  std::vector<platform::UserScript> extra;  // the web view's own initialization scripts
};

// The application's list for one web view, in document order (the platform places its own
// message script before these).
std::vector<platform::UserScript> bootstrap_scripts(const BootstrapInputs& inputs, const WebviewScripts& webview);

// A plugin's page script as the list carries it: in a function scope of its own, in the page's world.
platform::UserScript plugin_page_script(const platform::UserScript& script);

}  // namespace halyx::bridge
