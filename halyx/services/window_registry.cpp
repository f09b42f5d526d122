/*
 * Keeps two label-keyed maps in step under one mutex: windows, each listing its web views' labels,
 * and web views, each naming its window. Registering, moving and removing update both sides within
 * a single lock, so a reader never meets a half-made link. Lookups hand out copies or shared table
 * pointers rather than references into the maps, so results stay usable after the lock is gone,
 * though they may be out of date by then. The mutex is not recursive, so no method here calls
 * another that locks.
 */
#include "halyx/services/window_registry.hpp"

#include <utility>

namespace halyx {

bool WindowRegistry::contains(const std::string& label) const {
  std::lock_guard lock(mu_);
  return windows_.count(label) != 0;
}

bool WindowRegistry::add(const std::string& window_label, const std::string& webview_label, std::string origin) {
  std::lock_guard lock(mu_);
  // Both labels are tested before either map is written, so a refusal leaves no window without its
  // web view.
  if (windows_.count(window_label) || webviews_.count(webview_label)) return false;
  windows_.emplace(window_label, WindowInfo{{webview_label}, std::make_shared<ResourceTable>(), true});
  // The members not named take their defaults: a fresh resource table, document 0 and `content`
  // true.
  webviews_[webview_label] = WebviewInfo{window_label, std::move(origin)};
  return true;
}

bool WindowRegistry::add_window(const std::string& label) {
  std::lock_guard lock(mu_);
  return windows_.emplace(label, WindowInfo{{}, std::make_shared<ResourceTable>(), false}).second;
}

bool WindowRegistry::remove_webview(const std::string& label) {
  std::lock_guard lock(mu_);
  auto it = webviews_.find(label);
  if (it == webviews_.end()) return false;
  if (auto w = windows_.find(it->second.window_label); w != windows_.end()) std::erase(w->second.webviews, label);
  webviews_.erase(it);
  return true;
}

WindowRegistry::Reparent WindowRegistry::reparent(const std::string& webview_label, const std::string& window_label) {
  std::lock_guard lock(mu_);
  auto to = windows_.find(window_label);
  if (to == windows_.end()) return Reparent::NoSuchWindow;
  auto view = webviews_.find(webview_label);
  // An unknown web view gets the same answer as an unknown window.
  if (view == webviews_.end()) return Reparent::NoSuchWindow;
  auto from = windows_.find(view->second.window_label);
  // Windows made by `add` carry this flag and those made by `add_window` do not, so a move needs
  // both ends to come from `add_window`.
  if (to->second.webview_window || (from != windows_.end() && from->second.webview_window)) return Reparent::WebviewWindow;
  if (from != windows_.end()) std::erase(from->second.webviews, webview_label);
  to->second.webviews.push_back(webview_label);
  view->second.window_label = window_label;
  view->second.content = false;  // it sits beside whatever the window holds
  return Reparent::Moved;
}

// An unknown label removes nothing and still returns the current count, so 0 means that no window
// is left, not that one was removed.
std::size_t WindowRegistry::remove(const std::string& label) {
  std::lock_guard lock(mu_);
  if (auto it = windows_.find(label); it != windows_.end()) {
    // The web view records go first, because the list naming them is destroyed with the window's
    // record.
    for (const auto& w : it->second.webviews) webviews_.erase(w);
    windows_.erase(it);
  }
  return windows_.size();
}

std::vector<std::string> WindowRegistry::webviews_of(const std::string& window_label) const {
  std::lock_guard lock(mu_);
  auto it = windows_.find(window_label);
  return it == windows_.end() ? std::vector<std::string>{} : it->second.webviews;
}

std::optional<std::uint64_t> WindowRegistry::next_document(const std::string& webview_label) {
  std::shared_ptr<ResourceTable> ended;  // released after the lock, with whatever it still holds
  std::lock_guard lock(mu_);
  auto it = webviews_.find(webview_label);
  if (it == webviews_.end()) return std::nullopt;
  // What the last document held goes with it; a call of that document still running keeps its table
  // until it ends.
  ended = std::exchange(it->second.resources, std::make_shared<ResourceTable>());
  // Counting starts at 0, so the first commit answers 1 and the second 2.
  return ++it->second.document;
}

std::vector<std::string> WindowRegistry::labels() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& [label, _] : windows_) out.push_back(label);
  return out;
}

// Pairs come sorted by web view label, the map's key, although the window label stands first in
// each.
std::vector<std::pair<std::string, std::string>> WindowRegistry::webview_list() const {
  std::lock_guard lock(mu_);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [label, info] : webviews_) out.emplace_back(info.window_label, label);
  return out;
}

// The copy shares the resource table of the document current at this moment; after `next_document`
// it still points at the former table.
std::optional<WebviewInfo> WindowRegistry::webview(const std::string& label) const {
  std::lock_guard lock(mu_);
  auto it = webviews_.find(label);
  if (it == webviews_.end()) return std::nullopt;
  return it->second;
}

std::optional<bridge::WebviewPlace> WindowRegistry::find_webview(const std::string& label) const {
  // Every call asks: only the place is copied (not the web view's resource table).
  std::lock_guard lock(mu_);
  auto it = webviews_.find(label);
  if (it == webviews_.end()) return std::nullopt;
  return bridge::WebviewPlace{it->second.window_label, it->second.origin, it->second.document};
}

bool WindowRegistry::has_webview(const std::string& label) const {
  std::lock_guard lock(mu_);
  return webviews_.count(label) != 0;
}

std::shared_ptr<ResourceTable> WindowRegistry::window_resources(const std::string& label) const {
  std::lock_guard lock(mu_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.resources;
}

void WindowRegistry::release_resources() {
  std::vector<std::shared_ptr<ResourceTable>> tables;
  {
    std::lock_guard lock(mu_);
    for (auto& [_, w] : windows_) tables.push_back(w.resources);
    for (auto& [_, v] : webviews_) tables.push_back(v.resources);
  }
  // Clearing waits until the registry's lock is released, so objects destroyed here do not run
  // their destructors under it. The tables stay registered, only emptied.
  for (auto& t : tables) t->clear();
}

}  // namespace halyx
