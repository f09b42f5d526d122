#pragma once
// HTTP messages as the custom scheme handlers see them: portable values, no toolkit types.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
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

// A response's bytes, held in the form they were made in: a byte vector, or text (a reply's JSON),
// which moves in without being copied into bytes.
class Body {
 public:
  Body() = default;
  Body(std::vector<std::uint8_t> bytes) : held_(std::move(bytes)) {}
  Body(std::string text) : held_(std::move(text)) {}

  const std::uint8_t* data() const {
    return std::visit([](const auto& h) { return reinterpret_cast<const std::uint8_t*>(h.data()); }, held_);
  }
  std::size_t size() const {
    return std::visit([](const auto& h) { return h.size(); }, held_);
  }
  bool empty() const { return size() == 0; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size(); }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size()}; }

 private:
  std::variant<std::vector<std::uint8_t>, std::string> held_;
};

struct HttpResponse {
  int status = 200;
  Headers headers;  // "Content-Type" included
  Body body;
};

}  // namespace halyx::platform
