#pragma once
// Path arithmetic for page script, on "/"-separated paths, touching no file system.
#include <string>
#include <string_view>
#include <vector>

#include "halyx/core/result.hpp"

namespace halyx::paths {

// The normalisation rule: components, "." dropped, ".." removes the last name (nothing at the root
// or when empty), a leading "/" is the root; relative stays relative.
std::string normalize_components(std::string_view path);

std::string normalize(std::string_view path);
std::string join(const std::vector<std::string>& pieces);
// `cwd` is the process's current folder, absolute.
std::string resolve(std::string_view cwd, const std::vector<std::string>& pieces);
Result<std::string> dirname(std::string_view path);
Result<std::string> extname(std::string_view path);
Result<std::string> basename(std::string_view path, const std::string* ext);
bool is_absolute(std::string_view path);

// Appends `path` to `base` the way the folder commands do: an absolute path replaces the base.
std::string push(std::string base, std::string_view path);

// The resource folder's rewriting: a root becomes "_root_", ".." becomes "_up_", "." is dropped.
std::string resource_relative(std::string_view path);

}  // namespace halyx::paths
