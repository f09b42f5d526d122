#pragma once
// Menus as the application holds them: menus, submenus and items shared by resource tables, parent
// menus and installed menus, with the process-wide identifier counter. The native menus are built
// from snapshots of these (see MenuObject::snapshot).
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "halyx/config/app_config.hpp"
#include "halyx/core/menu_predefined.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/menus.hpp"
#include "halyx/services/resources.hpp"

namespace halyx::menu {

// The next identifier of the process-wide counter, as decimal text: "1", "2", … Every menu object
// made without an identifier of its own takes one.
std::string next_menu_id();

// These texts are fixed: pages see them.
inline constexpr std::string_view kNotAChild = "menu error: This menu item is not a child of this `Menu` or `Submenu`";
inline constexpr std::string_view kUnexpectedKind = "unexpected menu item kind";
inline constexpr std::string_view kTooManyItems =
    "a menu holds at most 4096 items, counting a submenu each time it appears";

class MenuObject final : public Resource, public std::enable_shared_from_this<MenuObject> {
 public:
  // `id`: the page's own, or the next from the counter.
  static std::shared_ptr<MenuObject> make(ItemKind kind, std::optional<std::string> id = std::nullopt);
  ~MenuObject() override;

  ItemKind kind() const { return kind_; }
  const std::string& id() const { return id_; }
  bool is_container() const { return kind_ == ItemKind::Menu || kind_ == ItemKind::Submenu; }

  std::string text() const;
  void set_text(std::string text);
  bool enabled() const;
  void set_enabled(bool on);
  bool checked() const;
  void set_checked(bool on);
  void set_accelerator(std::optional<std::string> accelerator);
  void set_icon(std::optional<ShownIcon> icon);
  void set_predefined(Predefined kind);
  std::optional<Predefined> predefined() const;
  void set_about(std::optional<AboutInfo> about);

  // Unique in the run, unlike identifiers: how a native menu names the object it was built from.
  std::uint64_t serial() const { return serial_; }
  // The live object with this serial, or null.
  static std::shared_ptr<MenuObject> find(std::uint64_t serial);
  // How many menu objects are alive (for test builds' introspection and diagnostics).
  static std::size_t live_count();

  // Container operations (a Menu or a Submenu). Adding refuses a Menu (a top-level menu sits in no
  // other), an object that holds this one (a menu inside itself could never be shown), and anything
  // that would nest menus more than kMaxDepth levels deep (every walk over a menu, its release
  // included, goes down its levels one by one), and anything that would make a menu hold more than
  // kMaxItems items below it, counting a shared submenu each time it appears (what a native menu
  // built from it would hold).
  static constexpr int kMaxDepth = 32;
  static constexpr std::int64_t kMaxItems = 4096;
  Status insert(std::size_t position, const std::shared_ptr<MenuObject>& item);
  Status append(const std::shared_ptr<MenuObject>& item);
  Status remove(const std::shared_ptr<MenuObject>& item);
  std::shared_ptr<MenuObject> remove_at(std::size_t position);
  std::vector<std::shared_ptr<MenuObject>> children() const;
  // The first direct child with this identifier.
  std::shared_ptr<MenuObject> child(const std::string& id) const;

  MenuSnapshot snapshot() const;

 private:
  MenuObject(ItemKind kind, std::string id);
  void forget_parent(const MenuObject* parent);  // under the lock
  bool holds(const MenuObject* other) const;  // under the lock
  MenuSnapshot snapshot_locked() const;

  const ItemKind kind_;
  const std::string id_;
  const std::uint64_t serial_;
  // One lock for every menu object: a change and a snapshot see whole menus.
  static std::recursive_mutex& lock();
  std::string text_;
  bool enabled_ = true, checked_ = false;
  std::optional<std::string> accelerator_;
  std::optional<ShownIcon> icon_;
  std::optional<Predefined> predefined_;
  std::optional<AboutInfo> about_;
  std::vector<std::shared_ptr<MenuObject>> children_;
  // The containers that hold it (once per holding), and the levels below it: 0 for an item, one
  // more than its deepest child for a container. Heights only grow (removal keeps them), so a check
  // against them is on the safe side.
  std::vector<MenuObject*> parents_;
  int height_ = 0;
  // The items below it, each appearance counted: what a native menu built from it would hold.
  std::int64_t items_ = 0;
  // Adds `change` items below this object and the matching number to every menu above it (as many
  // times as it appears there); refused, changing nothing, when one would pass kMaxItems.
  Status count_items(std::int64_t change);
};

// The default application menu as menu objects: the application submenu titled and its Hide, Quit
// and About items named with `application_name`, the About item showing that name and `version`.
std::shared_ptr<MenuObject> default_menu_objects(const std::string& application_name, const std::string& version);

// Which channel hears the activations of which menu identifier. Registering an identifier again
// replaces its channel. An entry lives while the object that registered it lives (a page that builds
// a menu at every click makes new identifiers each time) and while its document stays: it goes when
// another document commits in that web view, or when the web view goes.
template <class Channel>
class ChannelRegistry {
 public:
  void set(const std::string& id, std::shared_ptr<Channel> channel, std::weak_ptr<const void> owner,
           const std::string& webview, std::uint64_t document) {
    std::vector<std::shared_ptr<Channel>> released;  // let go after the lock: letting go of a channel closes it
    std::lock_guard g(mu_);
    auto& entry = channels_[id];
    released.push_back(std::exchange(entry.channel, std::move(channel)));
    entry.owner = std::move(owner);
    entry.webview = webview;
    entry.document = document;
    // Entries whose objects are gone are swept whenever the registry has doubled since the last sweep,
    // so that it never holds more than twice the entries of live objects.
    if (channels_.size() >= 2 * swept_size_) {
      for (auto it = channels_.begin(); it != channels_.end();) {
        if (it->second.owner.expired()) {
          released.push_back(std::move(it->second.channel));
          it = channels_.erase(it);
        } else {
          ++it;
        }
      }
      swept_size_ = std::max<std::size_t>(channels_.size(), kFirstSweep);
    }
  }
  std::shared_ptr<Channel> get(const std::string& id) const {
    std::lock_guard g(mu_);
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : it->second.channel;
  }
  // Drops the web view's entries, except those of document `keep` when given.
  void forget(const std::string& webview, std::optional<std::uint64_t> keep = std::nullopt) {
    std::vector<std::shared_ptr<Channel>> dropped;
    std::lock_guard g(mu_);
    for (auto it = channels_.begin(); it != channels_.end();) {
      if (it->second.webview == webview && (!keep || it->second.document != *keep)) {
        if (it->second.channel) it->second.channel->abandon();
        dropped.push_back(std::move(it->second.channel));
        it = channels_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::size_t size() const {
    std::lock_guard g(mu_);
    return channels_.size();
  }

 private:
  static constexpr std::size_t kFirstSweep = 64;
  struct Entry {
    std::shared_ptr<Channel> channel;
    std::weak_ptr<const void> owner;
    std::string webview;
    std::uint64_t document = 0;
  };
  mutable std::mutex mu_;
  std::map<std::string, Entry> channels_;
  std::size_t swept_size_ = kFirstSweep;
};

}  // namespace halyx::menu
