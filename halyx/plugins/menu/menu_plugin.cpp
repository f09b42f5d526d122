// The menu plugin: its commands come with the menus themselves; until then it only holds its place
// in the registration order.
#include "halyx/plugins/builtin.hpp"

namespace halyx {

std::unique_ptr<Plugin> make_menu_plugin() { return std::make_unique<Plugin>("menu"); }

}  // namespace halyx
