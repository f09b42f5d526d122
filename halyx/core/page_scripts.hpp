#pragma once
// Page scripts: real .js files beside the code that uses them, embedded at build time into one
// generated registry (CMake's halyx_page_script), looked up by name and rendered with placeholders.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace halyx::scripts {

// The script registered under `name` ("core", "event_emit", ...), without its trailing newline.
// An unknown name is a programming error: std::logic_error.
std::string_view source(std::string_view name);

// Fills placeholders in one pass over the template: each placeholder of the template is replaced by
// its text, and text once inserted is never searched again, so a value can hold anything.
std::string render(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> fills);

}  // namespace halyx::scripts
