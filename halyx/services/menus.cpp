/*
 * Implements the tree of menu objects that native menus are built from. Parents own their children
 * through shared pointers, while children point back with raw pointers, which lets a change travel
 * up to every menu above it. Adding an item checks kind, cycles, depth and item count before
 * anything is written, and then keeps heights, counts and both directions of links in step. One
 * process-wide lock covers all of this, and `snapshot` copies a whole menu under it.
 */
#include "halyx/services/menus.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "halyx/core/bounds.hpp"

namespace halyx::menu {

// `fetch_add` answers the value before the addition, so the first identifier is "1". Relaxed order
// is enough because only uniqueness matters.
std::string next_menu_id() {
  static std::atomic<std::uint64_t> counter{0};
  return std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

// Recursive because locked methods call one another: `append` holds it while `insert` takes it
// again.
std::recursive_mutex& MenuObject::lock() {
  static std::recursive_mutex mu;
  return mu;
}

namespace {
// Every live object by serial (under the menu lock). Raw pointers: an entry leaves under this lock
// before its object is freed, and a dying object answers null.
std::map<std::uint64_t, MenuObject*>& live_objects() {
  static std::map<std::uint64_t, MenuObject*> objects;
  return objects;
}
std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

MenuObject::MenuObject(ItemKind kind, std::string id) : kind_(kind), id_(std::move(id)), serial_(next_serial()) {
  std::lock_guard g(lock());
  live_objects().emplace(serial_, this);
}

std::shared_ptr<MenuObject> MenuObject::find(std::uint64_t serial) {
  std::lock_guard g(lock());
  auto it = live_objects().find(serial);
  // An object on its way out has no owner left to share.
  return it == live_objects().end() ? nullptr : it->second->weak_from_this().lock();
}

std::size_t MenuObject::live_count() {
  std::lock_guard g(lock());
  return live_objects().size();
}

// The constructor is private, so `std::make_shared` cannot reach it. An empty identifier that was
// given is kept; only a missing one takes the counter's next.
std::shared_ptr<MenuObject> MenuObject::make(ItemKind kind, std::optional<std::string> id) {
  return std::shared_ptr<MenuObject>(new MenuObject(kind, id ? std::move(*id) : next_menu_id()));
}

std::string MenuObject::text() const {
  std::lock_guard g(lock());
  return text_;
}
void MenuObject::set_text(std::string text) {
  text = bounds::shown_text(std::move(text));
  std::lock_guard g(lock());
  text_ = std::move(text);
}
bool MenuObject::enabled() const {
  std::lock_guard g(lock());
  return enabled_;
}
void MenuObject::set_enabled(bool on) {
  std::lock_guard g(lock());
  enabled_ = on;
}
bool MenuObject::checked() const {
  std::lock_guard g(lock());
  return checked_;
}
void MenuObject::set_checked(bool on) {
  std::lock_guard g(lock());
  checked_ = on;
}
void MenuObject::set_accelerator(std::optional<std::string> accelerator) {
  std::lock_guard g(lock());
  accelerator_ = std::move(accelerator);
}
void MenuObject::set_icon(std::optional<ShownIcon> icon) {
  std::lock_guard g(lock());
  icon_ = std::move(icon);
}
void MenuObject::set_predefined(Predefined kind) {
  std::lock_guard g(lock());
  predefined_ = kind;
}
std::optional<Predefined> MenuObject::predefined() const {
  std::lock_guard g(lock());
  return predefined_;
}

void MenuObject::set_about(std::optional<AboutInfo> about) {
  std::lock_guard g(lock());
  about_ = std::move(about);
}

// No parent can still hold this object, since holding is owning. Children may live on elsewhere,
// so each must drop its raw pointer here. One entry goes per holding, which clears a child held
// twice as well.
MenuObject::~MenuObject() {
  std::lock_guard g(lock());
  live_objects().erase(serial_);
  for (const auto& c : children_) c->forget_parent(this);
}

// Removes a single entry: a parent that holds this object twice is still listed once afterwards.
void MenuObject::forget_parent(const MenuObject* parent) {
  if (auto it = std::find(parents_.begin(), parents_.end(), parent); it != parents_.end()) parents_.erase(it);
}

// Also true for the object itself, which is how `insert` refuses to put a menu directly into
// itself.
bool MenuObject::holds(const MenuObject* other) const {
  // Each distinct object once: a submenu shared many times is looked into once.
  std::vector<const MenuObject*> work{this};
  std::set<const MenuObject*> seen{this};
  while (!work.empty()) {
    const MenuObject* object = work.back();
    work.pop_back();
    if (object == other) return true;
    for (const auto& c : object->children_)
      if (seen.insert(c.get()).second) work.push_back(c.get());
  }
  return false;
}

// Example: a submenu appears twice in a menu and gains an item that has 2 items below it. The
// change is 3; the submenu is in the menu's children twice, so its `parents_` lists the menu
// twice, and the menu's count grows by 3 + 3 = 6.
Status MenuObject::count_items(std::int64_t change) {
  // The objects above this one, each before the menus that hold it (reverse post-order of a walk up).
  std::vector<MenuObject*> order;
  std::set<MenuObject*> seen;
  const auto visit = [&](const auto& self, MenuObject* object) -> void {
    seen.insert(object);
    for (MenuObject* parent : object->parents_)
      if (!seen.count(parent)) self(self, parent);
    order.push_back(object);
  };
  visit(visit, this);  // as deep as the nesting bound
  std::reverse(order.begin(), order.end());
  // How much each one's count changes: the change, once for each time this object appears in it.
  std::map<MenuObject*, std::int64_t> by;
  by[this] = change;
  // In this order an object's delta is complete when it is reached, because everything below it
  // that changes has already added its share.
  for (MenuObject* object : order) {
    const std::int64_t delta = by[object];
    if (object->items_ + delta > kMaxItems) return fail(std::string(kTooManyItems));
    for (MenuObject* parent : object->parents_) {
      by[parent] += delta;
      // Stopping here as well keeps the sums small, however often shared submenus multiply on the
      // way up.
      if (by[parent] > kMaxItems) return fail(std::string(kTooManyItems));
    }
  }
  // Nothing is written before this point, so a refusal above leaves every count as it was.
  for (MenuObject* object : order) object->items_ += by[object];
  return {};
}

Status MenuObject::insert(std::size_t position, const std::shared_ptr<MenuObject>& item) {
  if (!is_container()) return fail(std::string(kUnexpectedKind));
  std::lock_guard g(lock());
  if (!item || item->kind() == ItemKind::Menu) return fail("a menu cannot be an item of another menu");
  // This must come before the walk up: with a cycle among the parents, the walks over them would
  // have no sound end.
  if (item->holds(this)) return fail("a menu cannot be an item of itself");
  // The heights this and the menus above it would take; none may pass the limit.
  std::map<MenuObject*, int> raised;
  // Example: an item of height 1 put into an empty submenu of a menu bar asks for height 2 there
  // and 3 in the bar. An object is visited again only when another route asks for a greater
  // height.
  std::vector<std::pair<MenuObject*, int>> work{{this, item->height_ + 1}};
  while (!work.empty()) {
    auto [object, height] = work.back();
    work.pop_back();
    const int now = raised.count(object) ? raised[object] : object->height_;
    if (height <= now) continue;
    if (height > kMaxDepth) return fail("menus nest at most " + std::to_string(kMaxDepth) + " levels deep");
    raised[object] = height;
    for (MenuObject* parent : object->parents_) work.emplace_back(parent, height + 1);
  }
  // The last check, because on success it has already written the new counts; a refusal after it
  // would leave them wrong.
  if (auto counted = count_items(1 + item->items_); !counted) return counted;
  for (const auto& [object, height] : raised) object->height_ = height;
  item->parents_.push_back(this);
  // A position past the end means the end: position 9 among 3 children inserts at 3.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(position, children_.size())), item);
  return {};
}

// The lock is held across both steps, so the size is still the end when `insert` uses it.
Status MenuObject::append(const std::shared_ptr<MenuObject>& item) {
  std::lock_guard g(lock());
  return insert(children_.size(), item);
}

// Takes out the first appearance only. Removing a submenu with 4 items below it changes the count
// by -5, and a negative change cannot pass the limit, so that result is ignored.
Status MenuObject::remove(const std::shared_ptr<MenuObject>& item) {
  if (!is_container()) return fail(std::string(kUnexpectedKind));
  std::lock_guard g(lock());
  auto it = std::find(children_.begin(), children_.end(), item);
  if (it == children_.end()) return fail(std::string(kNotAChild));
  (void)count_items(-1 - (*it)->items_);
  (*it)->forget_parent(this);
  children_.erase(it);
  return {};
}

// Needs no check of the kind: an object that is not a container has no children, so each position
// answers null.
std::shared_ptr<MenuObject> MenuObject::remove_at(std::size_t position) {
  std::lock_guard g(lock());
  if (position >= children_.size()) return nullptr;
  auto item = children_[position];
  (void)count_items(-1 - item->items_);
  item->forget_parent(this);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
  return item;
}

std::vector<std::shared_ptr<MenuObject>> MenuObject::children() const {
  std::lock_guard g(lock());
  return children_;
}

std::shared_ptr<MenuObject> MenuObject::child(const std::string& id) const {
  std::lock_guard g(lock());
  for (const auto& c : children_)
    if (c->id() == id) return c;
  return nullptr;
}

MenuSnapshot MenuObject::snapshot() const {
  std::lock_guard g(lock());
  return snapshot_locked();
}

// Goes down recursively, at most as deep as the nesting limit. A submenu shared in several places
// is copied at each of them, which is why the item limit counts appearances.
MenuSnapshot MenuObject::snapshot_locked() const {
  MenuSnapshot s{serial_, id_, kind_, text_, enabled_, checked_, accelerator_, predefined_, icon_, about_, {}};
  for (const auto& c : children_) s.children.push_back(c->snapshot_locked());
  return s;
}

std::shared_ptr<MenuObject> default_menu_objects(const std::string& application_name, const std::string& version) {
  // Builds a node and everything below it. A node with a predefined item takes its text from that
  // item; the others are submenus with their own title, except the root, which is made a Menu.
  const auto build = [&](const auto& self, const DefaultMenuNode& node, ItemKind kind) -> std::shared_ptr<MenuObject> {
    auto object = MenuObject::make(kind, node.id);
    if (node.item) {
      object->set_predefined(*node.item);
      object->set_text(builtin_text(*node.item, application_name));
      if (*node.item == Predefined::About) {
        AboutInfo about;
        about.name = application_name;
        about.version = version;
        object->set_about(std::move(about));
      }
    } else {
      object->set_text(node.title);
    }
    for (const auto& child : node.children) {
      (void)object->append(self(self, child, child.item ? ItemKind::Predefined : ItemKind::Submenu));
    }
    return object;
  };
  return build(build, default_menu(application_name, &next_menu_id), ItemKind::Menu);
}

}  // namespace halyx::menu
