#pragma once
// Creating windows from window records: the configured ones at launch, and later the window and web
// view creation commands.
#include <string_view>
#include <vector>

#include "halyx/bridge/scripts.hpp"
#include "halyx/config/context.hpp"
#include "halyx/core/bounds.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx {

// These texts are fixed: pages match on them.
inline constexpr std::string_view kInvalidLabelText =
    "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
inline constexpr std::string_view kDataUrlText = "data URLs are not supported without the `webview-data-url` feature.";
// What creating a window may answer, as the command reference lists it (<label>, <parent> and <url>
// stand for the options' own, <limit> for the application's setting): a window alone, and a window with its web view.
inline constexpr std::string_view kWindowCreationErrors[] = {
    kInvalidLabelText,
    "a window with label `<label>` already exists",
    "parent window `<parent>` not found",
    "the application opens at most <limit> windows at once",
};
inline constexpr std::string_view kWebviewWindowCreationErrors[] = {
    kInvalidLabelText,
    "a window with label `<label>` already exists",
    "a webview with label `<label>` already exists",
    "invalid application path `<url>`: <reason>",
    kDataUrlText,
    "parent window `<parent>` not found",
    "the application opens at most <limit> windows at once",
    "the application makes at most <limit> web contexts",
    bounds::kDataDirectoryOutside,
};

class EventBus;
class MainThread;
class WindowRegistry;

class WindowFactory {
 public:
  WindowFactory(const Context& context, WindowRegistry& windows, EventBus& events, MainThread& main)
      : context_(context), windows_(windows), events_(events), main_(main) {}

  // Once, at start-up, after the plugins are registered: what every web view's scripts are made of.
  void set_bootstrap(bridge::BootstrapInputs inputs) { bootstrap_ = std::move(inputs); }

  // On the main thread: checks the label, resolves the web view's address, gives the window the
  // default icon, registers it, creates it with its web view and announces both.
  Status create(const config::WindowConfig& record, std::vector<platform::UserScript> extra_scripts = {});
  // On the main thread: a window without a web view (one may be moved into it later), checked,
  // registered, created and announced like the others.
  Status create_window_only(const config::WindowConfig& record);

 private:
  const Context& context_;
  WindowRegistry& windows_;
  EventBus& events_;
  MainThread& main_;
  // The checks every new window passes first: the main thread, the label's alphabet, a free label.
  Result<platform::Runtime*> check(const config::WindowConfig& record, bool with_webview) const;
  void announce(const std::string& label, bool with_webview);
  bridge::BootstrapInputs bootstrap_;
};

}  // namespace halyx
