#pragma once
// Resource tables: native objects (images, menus, menu items) held for page script under random
// 32-bit ids. One table per web view, one per window and one for the application, each with its lock.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "halyx/config/app_config.hpp"
#include "halyx/core/result.hpp"

namespace halyx {

// Anything a resource table can hold.
class Resource {
 public:
  virtual ~Resource() = default;
};

// An image held for a page.
class ImageResource final : public Resource {
 public:
  explicit ImageResource(config::Image pixels) : image(std::move(pixels)) {}
  const config::Image image;
};

class ResourceTable {
 public:
  // Stores the object under a fresh id from the operating system's random source (drawn again while
  // the table holds it) and answers the id.
  Result<std::uint32_t> add(std::shared_ptr<Resource> object);

  // The object under `id` when it is a T.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    std::lock_guard lock(mu_);
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }

  // Drops the table's reference; false when the id is not here.
  bool remove(std::uint32_t id);

  // Drops every reference.
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mu_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> objects_;
};

// "The resource id {} is invalid."
std::string invalid_resource_id(std::uint32_t id);
// The forms of these texts as the command reference lists them.
inline constexpr std::string_view kInvalidResourceId = "The resource id <rid> is invalid.";
inline constexpr std::string_view kRandomSourceFailed = "the operating system's random source failed: <reason>";

}  // namespace halyx
