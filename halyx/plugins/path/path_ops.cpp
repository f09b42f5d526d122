/*
 * Does path arithmetic on text alone, mostly by splitting a path into typed components and
 * building a new string from them. Normalising applies ".." by removing the name before it, while
 * dirname keeps it as written and resource_relative turns it into an ordinary name. push works on
 * the raw strings instead and leaves normalising to its callers, as resolve does after its last
 * piece.
 */
#include "halyx/plugins/path/path_ops.hpp"

namespace halyx::paths {
namespace {

enum class Kind { Root, Cur, Parent, Name };
// text views the caller's path, so a Component must not outlive the string it was split from.
struct Component {
  Kind kind;
  std::string_view text;
};

// The path's components: a leading "/" is the root, a leading "." is kept, other "." and empty
// pieces (repeated or trailing separators) are dropped.
std::vector<Component> components(std::string_view p) {
  std::vector<Component> out;
  std::size_t i = 0;
  if (!p.empty() && p.front() == '/') {
    out.push_back({Kind::Root, "/"});
    i = 1;
  }
  bool first = true;
  while (i <= p.size()) {
    // When no "/" is left, find gives npos and min turns it into the path's size, which makes this
    // the last piece. A trailing "/" yields one empty last piece, dropped below.
    const std::size_t end = std::min(p.find('/', i), p.size());
    const std::string_view piece = p.substr(i, end - i);
    if (piece == ".") {
      if (first && out.empty()) out.push_back({Kind::Cur, piece});
    } else if (piece == "..") {
      out.push_back({Kind::Parent, piece});
    } else if (!piece.empty()) {
      out.push_back({Kind::Name, piece});
    }
    first = false;
    if (end == p.size()) break;
    i = end + 1;
  }
  return out;
}

bool ends_with_separator(std::string_view s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

void append_name(std::string& out, std::string_view name) {
  if (!out.empty() && !ends_with_separator(out)) out += '/';
  out += name;
}

// Removes the last component of a result built by the rule (nothing at the root or when empty).
void pop(std::string& out) {
  if (out.empty() || out == "/") return;
  const auto slash = out.find_last_of('/');
  // Cutting at the slash must spare the root: "a" becomes empty, "/a" becomes "/", and "/a/b"
  // becomes "/a".
  if (slash == std::string::npos) out.clear();
  else if (slash == 0) out = "/";
  else out.erase(slash);
}

}  // namespace

std::string normalize_components(std::string_view path) {
  std::string out;
  // For "/a/./b/../c/", out grows as "/", "/a", "/a/b", falls back to "/a" at the "..", and ends
  // as "/a/c".
  for (const auto& c : components(path)) {
    switch (c.kind) {
      case Kind::Root: out += '/'; break;
      case Kind::Cur: break;
      case Kind::Parent: pop(out); break;
      case Kind::Name: append_name(out, c.text); break;
    }
  }
  return out;
}

std::string normalize(std::string_view path) {
  std::string out = normalize_components(path);
  if (out.empty()) {
    if (path == "..") return "..";
    if (path == ".") return ".";
    if (path.empty()) return "";
  }
  // A trailing separator is kept, but never doubled at the root, and never added to an empty
  // result (that would turn a relative path such as "a/../" into the root).
  if (ends_with_separator(path) && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string join(const std::vector<std::string>& pieces) {
  std::string joined;
  for (const auto& piece : pieces) {
    // An empty piece would still gain a "/" below, so a leading one would turn a relative result
    // into an absolute one.
    if (piece.empty()) continue;
    joined += piece;
    if (!ends_with_separator(piece)) joined += '/';
  }
  std::string out = normalize_components(joined);
  return out.empty() ? "." : out;
}

// Unlike join, an absolute piece discards what came before it, because push replaces its base:
// from /w, the pieces "a", "/b", "c" give /b/c.
std::string resolve(std::string_view cwd, const std::vector<std::string>& pieces) {
  std::string path(cwd);
  for (const auto& piece : pieces) path = push(std::move(path), piece);
  std::string out = normalize_components(path);
  return out.empty() ? "/" : out;
}

Result<std::string> dirname(std::string_view path) {
  auto parts = components(path);
  // A single relative name passes this test and gives an empty parent: "a" yields "", "/a" yields
  // "/", and only an empty path or the bare root fails.
  if (parts.empty() || (parts.size() == 1 && parts[0].kind == Kind::Root)) return fail("path does not have a parent");
  parts.pop_back();
  std::string out;
  for (const auto& c : parts) {
    if (c.kind == Kind::Root) out += '/';
    else append_name(out, c.text);
  }
  return out;
}

namespace {
// The result points into parts, which the caller owns and must keep unchanged while using it.
// Paths ending in "..", the root alone and "." have no last name.
const Component* last_name(std::string_view path, std::vector<Component>& parts) {
  parts = components(path);
  if (parts.empty() || parts.back().kind != Kind::Name) return nullptr;
  return &parts.back();
}
}  // namespace

Result<std::string> extname(std::string_view path) {
  std::vector<Component> parts;
  const Component* name = last_name(path, parts);
  if (name) {
    const auto dot = name->text.rfind('.');
    // A dot in first place marks a hidden file, not an extension: ".profile" fails, "a.tar.gz"
    // gives "gz", and "a." succeeds with an empty string.
    if (dot != std::string_view::npos && dot != 0) return std::string(name->text.substr(dot + 1));
  }
  return fail("path does not have an extension");
}

Result<std::string> basename(std::string_view path, const std::string* ext) {
  std::vector<Component> parts;
  const Component* name = last_name(path, parts);
  if (!name) return fail("path does not have a basename");
  std::string out(name->text);
  // ext is a plain suffix, dot included or not: "photo.png" loses ".png" to become "photo", but
  // loses "png" to become "photo.".
  if (ext && out.size() >= ext->size() && out.compare(out.size() - ext->size(), ext->size(), *ext) == 0) {
    out.erase(out.size() - ext->size());
  }
  return out;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string push(std::string base, std::string_view path) {
  if (is_absolute(path)) return std::string(path);
  if (path.empty()) return base;
  if (!base.empty() && !ends_with_separator(base)) base += '/';
  base += path;
  return base;
}

std::string resource_relative(std::string_view path) {
  std::string out;
  for (const auto& c : components(path)) {
    switch (c.kind) {
      case Kind::Root: append_name(out, "_root_"); break;
      case Kind::Cur: break;
      case Kind::Parent: append_name(out, "_up_"); break;
      case Kind::Name: append_name(out, c.text); break;
    }
  }
  return out;
}

}  // namespace halyx::paths
