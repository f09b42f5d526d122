/*
 * Fills the page shown when a load fails and paces the retries. The failure kind picks a title and
 * detail, which are escaped and placed into a page template along with the address and application
 * name.
 */
#include "halyx/core/load_failure.hpp"

#include <algorithm>

#include "halyx/core/page_scripts.hpp"

namespace halyx {

namespace {

// Goes over the input once, so the "&" of an entity it has just written is not escaped again:
// "a<b" becomes "a&lt;b". Both kinds of quotes are covered, so the result also fits inside a
// quoted attribute.
std::string html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Views of string literals, which live as long as the program.
struct Words {
  std::string_view title, detail;
};

Words words_for(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::Offline:
      return {"You are offline", "This computer has no network connection, so the page could not be loaded."};
    case LoadFailure::NotFound:
      return {"The server could not be found",
              "Its name could not be looked up. Check the network connection, or whether the network asks you "
              "to sign in first."};
    case LoadFailure::NoAnswer:
      return {"The server did not answer", "It could not be reached, or it closed the connection. It may be down for a moment."};
    case LoadFailure::Certificate:
      return {"The server's certificate could not be trusted",
              "The connection was not made, because the server could not prove that it is the real one. There is "
              "no way around this here: try another network, or check this computer's date and time."};
  }
  // Reached only for a value outside the cases above; the detail then stays empty.
  return {"The page could not be loaded", ""};
}

}  // namespace

std::string load_failure_page(LoadFailure failure, std::string_view address, std::string_view app_name) {
  const Words words = words_for(failure);
  // Each value is escaped before it goes in, so markup in an address or name shows as text.
  return scripts::render(scripts::source("load_failed_page"), {{"__title__", html_text(words.title)},
                                                               {"__detail__", html_text(words.detail)},
                                                               {"__address__", html_text(address)},
                                                               {"__appname__", html_text(app_name)}});
}

std::chrono::milliseconds RetryPauses::next() {
  const auto pause = next_;
  // Doubles the pause for the following call, up to kLongest. If `next_` were 4 s and kLongest 10
  // s, the calls would return 4, 8, 10 and 10 s.
  next_ = std::min<std::chrono::milliseconds>(next_ * 2, kLongest);
  return pause;
}

}  // namespace halyx
