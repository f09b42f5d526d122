#pragma once
// HTTP messages as the custom scheme handlers see them: portable values, no toolkit types.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "halyx/core/text.hpp"

namespace halyx::platform {

// Header fields in the order received; names are matched without regard to case.
class Headers {
 public:
  using Field = std::pair<std::string, std::string>;
  Headers() = default;
  Headers(std::initializer_list<Field> fields) : fields_(fields) {}

  const std::string* find(std::string_view name) const {
    for (const auto& [n, v] : fields_)
      if (text::iequals(n, name)) return &v;
    return nullptr;
  }
  void add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  void set(std::string name, std::string value) {
    std::erase_if(fields_, [&](const Field& f) { return text::iequals(f.first, name); });
    add(std::move(name), std::move(value));
  }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

// The largest request body a scheme handler is handed; a larger one is refused while it is read.
inline constexpr std::size_t kMaxRequestBody = std::size_t{256} << 20;  // 256 MiB

struct HttpRequest {
  std::string method;
  std::string url;
  Headers headers;
  std::vector<std::uint8_t> body;
  // Set when the body could not be read (too large, or the engine failed to hand it over); the
  // body is then empty.
  std::optional<std::string> body_error;
};

struct HttpResponse {
  int status = 200;
  Headers headers;  // "Content-Type" included
  std::vector<std::uint8_t> body;
};

}  // namespace halyx::platform
