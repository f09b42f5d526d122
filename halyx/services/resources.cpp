/*
 * Keeps shared objects under random ids, within a limit on their number and total bytes. An entry
 * stores the size measured on adding, and removal subtracts that same figure, so the total keeps
 * matching the entries. The table's one lock covers both.
 */
#include "halyx/services/resources.hpp"

#include <array>
#include <cstring>

#include "halyx/bridge/invoke_key.hpp"

namespace halyx {

Result<std::uint32_t> ResourceTable::add(std::shared_ptr<Resource> object) {
  const std::size_t held = object->held_bytes();
  std::lock_guard lock(mu_);
  if (objects_.size() >= kMaxEntries) return fail(std::string(kTooManyResources));
  // bytes_ never exceeds kMaxBytes, so the subtraction cannot wrap: with 500 MiB held, 12 MiB more
  // fits and one further byte is refused.
  if (held > kMaxBytes - bytes_) return fail(std::string(kTooManyResourceBytes));
  while (true) {
    std::array<std::uint8_t, 4> raw{};
    if (auto st = bridge::random_bytes(raw); !st) return fail(st.error());
    std::uint32_t id = 0;
    std::memcpy(&id, raw.data(), sizeof id);
    // A taken id makes emplace fail and the loop draw again, so object is copied here, not moved.
    if (objects_.emplace(id, Entry{object, held}).second) {
      bytes_ += held;
      return id;
    }
  }
}

bool ResourceTable::remove(std::uint32_t id) {
  std::shared_ptr<Resource> released;  // released after the lock
  std::lock_guard lock(mu_);
  auto node = objects_.extract(id);
  if (node.empty()) return false;
  released = std::move(node.mapped().object);
  bytes_ -= node.mapped().bytes;
  return true;
}

void ResourceTable::clear() {
  std::map<std::uint32_t, Entry> released;
  std::lock_guard lock(mu_);
  released.swap(objects_);
  bytes_ = 0;
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mu_);
  return objects_.size();
}

std::size_t ResourceTable::bytes() const {
  std::lock_guard lock(mu_);
  return bytes_;
}

std::string invalid_resource_id(std::uint32_t id) { return "The resource id " + std::to_string(id) + " is invalid."; }

}  // namespace halyx
