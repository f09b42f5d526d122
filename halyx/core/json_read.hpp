#pragma once
// Typed reading of JSON values with the reader's own mismatch texts. Every reader at the page boundary
// (window records, colours, command arguments) goes through these, so a page sees one wording.
#include <array>
#include <boost/json/value.hpp>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "halyx/core/result.hpp"

namespace halyx::json {

namespace bj = boost::json;

// How a value shows up in a mismatch text: `string "abc"`, `integer `5``, `map`, ...
std::string describe(const bj::value& v);

// "invalid type: <found>, expected <expected>"
std::string invalid_type(const bj::value& v, std::string_view expected);

// "invalid value: <found>, expected <expected>"
std::string invalid_value(const bj::value& v, std::string_view expected);

// "invalid length <n>, expected <expected>"
std::string invalid_length(std::size_t n, std::string_view expected);

// "unknown variant `<name>`, expected one of `a`, `b`, ..."
std::string unknown_variant(std::string_view name, std::initializer_list<std::string_view> variants);

// The list form used by the unknown-field and unknown-variant texts: "`a`, `b`, `c`".
template <class Range>
std::string backtick_list(const Range& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += ", ";
    out += '`';
    out += n;
    out += '`';
  }
  return out;
}

// static Result<T> decode(const bj::value&), and `page_type`: the type of the value as the page API's
// TypeScript declarations name it (compound types compose theirs, see page_type()).
template <class T>
struct Decoder;

template <class T>
Result<T> decode(const bj::value& v) {
  return Decoder<T>::decode(v);
}

template <>
struct Decoder<bool> {
  static constexpr std::string_view page_type = "boolean";
  static Result<bool> decode(const bj::value& v) {
    if (v.is_bool()) return v.get_bool();
    return fail(invalid_type(v, "a boolean"));
  }
};

template <>
struct Decoder<std::string> {
  static constexpr std::string_view page_type = "string";
  static Result<std::string> decode(const bj::value& v) {
    if (v.is_string()) return std::string(v.get_string());
    return fail(invalid_type(v, "a string"));
  }
};

template <>
struct Decoder<double> {
  static constexpr std::string_view page_type = "number";
  static Result<double> decode(const bj::value& v) {
    if (v.is_double()) return v.get_double();
    if (v.is_int64()) return static_cast<double>(v.get_int64());
    if (v.is_uint64()) return static_cast<double>(v.get_uint64());
    return fail(invalid_type(v, "f64"));
  }
};

template <class I>
constexpr std::string_view integer_name() {
  if constexpr (std::same_as<I, std::uint8_t>) return "u8";
  else if constexpr (std::same_as<I, std::uint16_t>) return "u16";
  else if constexpr (std::same_as<I, std::uint32_t>) return "u32";
  else if constexpr (std::same_as<I, std::uint64_t>) return "u64";
  else if constexpr (std::same_as<I, std::int8_t>) return "i8";
  else if constexpr (std::same_as<I, std::int16_t>) return "i16";
  else if constexpr (std::same_as<I, std::int32_t>) return "i32";
  else return "i64";
}

template <class I>
  requires(std::integral<I> && !std::same_as<I, bool>)
struct Decoder<I> {
  static constexpr std::string_view page_type = "number";
  static Result<I> decode(const bj::value& v) {
    if (v.is_int64()) {
      const std::int64_t x = v.get_int64();
      if (std::in_range<I>(x)) return static_cast<I>(x);
      return fail(invalid_value(v, integer_name<I>()));
    }
    if (v.is_uint64()) {
      const std::uint64_t x = v.get_uint64();
      if (std::in_range<I>(x)) return static_cast<I>(x);
      return fail(invalid_value(v, integer_name<I>()));
    }
    return fail(invalid_type(v, integer_name<I>()));
  }
};

// JSON null (or an absent key, decided by the caller) is "no value".
template <class T>
struct Decoder<std::optional<T>> {
  static Result<std::optional<T>> decode(const bj::value& v) {
    if (v.is_null()) return std::optional<T>{};
    auto r = Decoder<T>::decode(v);
    if (!r) return fail(std::move(r.error()));
    return std::optional<T>(std::move(*r));
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Result<std::vector<T>> decode(const bj::value& v) {
    if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(v.get_array().size());
    for (const auto& item : v.get_array()) {
      auto r = Decoder<T>::decode(item);
      if (!r) return fail(std::move(r.error()));
      out.push_back(std::move(*r));
    }
    return out;
  }
};

template <class T, std::size_t N>
struct Decoder<std::array<T, N>> {
  static Result<std::array<T, N>> decode(const bj::value& v) {
    if (!v.is_array()) return fail(invalid_type(v, "an array of length " + std::to_string(N)));
    const auto& a = v.get_array();
    if (a.size() != N) return fail(invalid_length(a.size(), "an array of length " + std::to_string(N)));
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      auto r = Decoder<T>::decode(a[i]);
      if (!r) return fail(std::move(r.error()));
      out[i] = std::move(*r);
    }
    return out;
  }
};

// A value that stays raw JSON (plugin configuration entries, and the like).
template <>
struct Decoder<bj::value> {
  static constexpr std::string_view page_type = "unknown";
  static Result<bj::value> decode(const bj::value& v) { return v; }
};

// The page API's name of the type a decoder reads.
template <class T>
struct PageType {
  static std::string name() { return std::string(Decoder<T>::page_type); }
};
template <class T>
struct PageType<std::optional<T>> {
  static std::string name() { return PageType<T>::name() + " | null"; }
};
template <class T>
struct PageType<std::vector<T>> {
  static std::string name() {
    const std::string item = PageType<T>::name();
    return item.find_first_of(" |&") == std::string::npos ? item + "[]" : "(" + item + ")[]";
  }
};
template <class T, std::size_t N>
struct PageType<std::array<T, N>> {
  static std::string name() {
    std::string out = "[";
    for (std::size_t i = 0; i < N; ++i) out += (i ? ", " : "") + PageType<T>::name();
    return out + "]";
  }
};
template <class T>
std::string page_type() {
  return PageType<T>::name();
}

}  // namespace halyx::json
