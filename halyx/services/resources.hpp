#pragma once
// Resource tables: native objects (images, menus, menu items) held for page script under random
// 32-bit ids. One table per web view, one per window and one for the application, each with its lock.
// A web view's table belongs to its document: a new document starts with an empty one. A table holds
// at most kMaxEntries objects and kMaxBytes of their data.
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
  // The bytes of data it holds, counted against its table's bound.
  virtual std::size_t held_bytes() const { return 0; }
};

// An image held for a page.
class ImageResource final : public Resource {
 public:
  explicit ImageResource(config::Image pixels) : image(std::move(pixels)) {}
  std::size_t held_bytes() const override { return image.rgba.size(); }
  const config::Image image;
};

class ResourceTable {
 public:
  static constexpr std::size_t kMaxEntries = 65536;
  static constexpr std::size_t kMaxBytes = std::size_t{512} << 20;  // 512 MiB

  // Stores the object under a fresh id from the operating system's random source (drawn again while
  // the table holds it) and answers the id; refused when the table is full.
  Result<std::uint32_t> add(std::shared_ptr<Resource> object);

  // The object under `id` when it is a T.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    std::lock_guard lock(mu_);
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second.object);
  }

  // Drops the table's reference; false when the id is not here.
  bool remove(std::uint32_t id);

  // Drops every reference.
  void clear();
  std::size_t size() const;
  std::size_t bytes() const;

 private:
  mutable std::mutex mu_;
  struct Entry {
    std::shared_ptr<Resource> object;
    std::size_t bytes;  // as counted when it was added
  };
  std::map<std::uint32_t, Entry> objects_;
  std::size_t bytes_ = 0;
};

// "The resource id {} is invalid."
std::string invalid_resource_id(std::uint32_t id);
// The forms of these texts as the command reference lists them.
inline constexpr std::string_view kInvalidResourceId = "The resource id <rid> is invalid.";
// These texts are fixed: pages see them.
inline constexpr std::string_view kTooManyResources =
    "a web view holds at most 65536 resources for its page: close some first";
inline constexpr std::string_view kTooManyResourceBytes =
    "a web view holds at most 512 MiB of images for its page: close some first";
inline constexpr std::string_view kRandomSourceFailed = "the operating system's random source failed: <reason>";

}  // namespace halyx
