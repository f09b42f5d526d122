#include "halyx/services/resources.hpp"

#include <array>
#include <cstring>

#include "halyx/bridge/invoke_key.hpp"

namespace halyx {

Result<std::uint32_t> ResourceTable::add(std::shared_ptr<Resource> object) {
  std::lock_guard lock(mu_);
  while (true) {
    std::array<std::uint8_t, 4> raw{};
    if (auto st = bridge::random_bytes(raw); !st) return fail(st.error());
    std::uint32_t id = 0;
    std::memcpy(&id, raw.data(), sizeof id);
    if (objects_.emplace(id, object).second) return id;
  }
}

bool ResourceTable::remove(std::uint32_t id) {
  std::shared_ptr<Resource> released;  // released after the lock
  std::lock_guard lock(mu_);
  auto node = objects_.extract(id);
  if (node.empty()) return false;
  released = std::move(node.mapped());
  return true;
}

void ResourceTable::clear() {
  std::map<std::uint32_t, std::shared_ptr<Resource>> released;
  std::lock_guard lock(mu_);
  released.swap(objects_);
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mu_);
  return objects_.size();
}

std::string invalid_resource_id(std::uint32_t id) { return "The resource id " + std::to_string(id) + " is invalid."; }

}  // namespace halyx
