#include "halyx/desktop/lifecycle.hpp"

namespace halyx::desktop {

void Lifecycle::on_ready() {
  if (setup_) setup_();
}

bool Lifecycle::on_close_requested(const std::string&) {
  // Nothing keeps a window open yet: the window closes.
  return false;
}

void Lifecycle::on_destroyed(const std::string& label) {
  Manager& m = app_.manager();
  if (m.windows.remove(label) == 0) {
    // The last window is gone: the application asks to exit, and nothing prevents it.
    m.runtime->request_exit(0);
  }
}

}  // namespace halyx::desktop
