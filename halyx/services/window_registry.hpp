#pragma once
// The open windows by label, with their web views and the native objects held for their pages.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "halyx/bridge/call.hpp"
#include "halyx/services/resources.hpp"

namespace halyx {

struct WebviewInfo {
  std::string window_label;
  // The web view's window origin, fixed from its start address: scheme://host[:port], or "null".
  std::string origin;
  // Native objects held for the web view's document; released when another document commits in the
  // web view, or with the web view.
  std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>();
  // Counts the documents committed in the web view.
  std::uint64_t document = 0;
  // The window's content web view (the one it was created with), not one added beside it.
  bool content = true;
};

class WindowRegistry final : public bridge::WebviewDirectory {
 public:
  bool contains(const std::string& label) const;
  // Registers a web view window: a window with its content web view under one label; false when the
  // label is taken by a window or a web view.
  bool add(const std::string& window_label, const std::string& webview_label, std::string origin);
  // Registers a window without web views; false when the label is taken.
  bool add_window(const std::string& label);
  // Removes one web view from the records (its window stays); false when there is none.
  bool remove_webview(const std::string& label);
  // Moves a web view's record into another window, unless either window is a web view window. The
  // native move follows on the main thread. (Every web view this build makes lives in a web view
  // window, so no move happens yet; should the destination go before the native move, the record
  // would point at it.)
  enum class Reparent { Moved, NoSuchWindow, WebviewWindow };
  Reparent reparent(const std::string& webview_label, const std::string& window_label);
  // Removes the window and its web views; returns how many windows remain.
  std::size_t remove(const std::string& label);
  // The labels of a window's web views.
  std::vector<std::string> webviews_of(const std::string& window_label) const;
  // A new document committed in the web view: its document number, or nothing when it is unknown. The
  // web view's resource table starts anew.
  std::optional<std::uint64_t> next_document(const std::string& webview_label);
  std::vector<std::string> labels() const;
  // Every web view as (window label, web view label).
  std::vector<std::pair<std::string, std::string>> webview_list() const;

  std::optional<WebviewInfo> webview(const std::string& label) const;
  std::optional<bridge::WebviewPlace> find_webview(const std::string& label) const override;
  bool has_webview(const std::string& label) const override;

  // The resource table of a window, or nothing when there is no such window.
  std::shared_ptr<ResourceTable> window_resources(const std::string& label) const;
  // Releases what every window and web view holds for pages.
  void release_resources();

  // Runs `fn(webviews)` under the registry's lock (the set of web views is taken before the event
  // bus's registry).
  template <class F>
  void with_webviews(F&& fn) const {
    std::lock_guard lock(mu_);
    fn(webviews_);
  }

 private:
  mutable std::mutex mu_;
  struct WindowInfo {
    std::vector<std::string> webviews;
    std::shared_ptr<ResourceTable> resources;
    bool webview_window = false;
  };
  std::map<std::string, WindowInfo> windows_;
  std::map<std::string, WebviewInfo> webviews_;
};

}  // namespace halyx
