#include "halyx/services/menus.hpp"

#include <algorithm>
#include <map>

namespace halyx::menu {

std::string next_menu_id() {
  static std::atomic<std::uint64_t> counter{0};
  return std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::recursive_mutex& MenuObject::lock() {
  static std::recursive_mutex mu;
  return mu;
}

std::shared_ptr<MenuObject> MenuObject::make(ItemKind kind, std::optional<std::string> id) {
  return std::shared_ptr<MenuObject>(new MenuObject(kind, id ? std::move(*id) : next_menu_id()));
}

std::string MenuObject::text() const {
  std::lock_guard g(lock());
  return text_;
}
void MenuObject::set_text(std::string text) {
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

MenuObject::~MenuObject() {
  std::lock_guard g(lock());
  for (const auto& c : children_) c->forget_parent(this);
}

void MenuObject::forget_parent(const MenuObject* parent) {
  if (auto it = std::find(parents_.begin(), parents_.end(), parent); it != parents_.end()) parents_.erase(it);
}

bool MenuObject::holds(const MenuObject* other) const {
  if (this == other) return true;
  for (const auto& c : children_)
    if (c->holds(other)) return true;
  return false;
}

Status MenuObject::insert(std::size_t position, const std::shared_ptr<MenuObject>& item) {
  if (!is_container()) return fail(std::string(kUnexpectedKind));
  std::lock_guard g(lock());
  if (!item || item->kind() == ItemKind::Menu) return fail("a menu cannot be an item of another menu");
  if (item->holds(this)) return fail("a menu cannot be an item of itself");
  // The heights this and the menus above it would take; none may pass the limit.
  std::map<MenuObject*, int> raised;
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
  for (const auto& [object, height] : raised) object->height_ = height;
  item->parents_.push_back(this);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(position, children_.size())), item);
  return {};
}

Status MenuObject::append(const std::shared_ptr<MenuObject>& item) {
  std::lock_guard g(lock());
  return insert(children_.size(), item);
}

Status MenuObject::remove(const std::shared_ptr<MenuObject>& item) {
  if (!is_container()) return fail(std::string(kUnexpectedKind));
  std::lock_guard g(lock());
  auto it = std::find(children_.begin(), children_.end(), item);
  if (it == children_.end()) return fail(std::string(kNotAChild));
  (*it)->forget_parent(this);
  children_.erase(it);
  return {};
}

std::shared_ptr<MenuObject> MenuObject::remove_at(std::size_t position) {
  std::lock_guard g(lock());
  if (position >= children_.size()) return nullptr;
  auto item = children_[position];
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

MenuSnapshot MenuObject::snapshot_locked() const {
  MenuSnapshot s{id_, kind_, text_, enabled_, checked_, accelerator_, predefined_, icon_, {}};
  for (const auto& c : children_) s.children.push_back(c->snapshot_locked());
  return s;
}

}  // namespace halyx::menu
