#pragma once
// Type-checked signal connections: the handler's first parameter is the emitting object's type and
// its last the user data's type, checked when the connection is compiled, so no callback can read
// user data of another type.
#include <glib-object.h>

#include <memory>
#include <tuple>
#include <type_traits>

namespace halyx::platform::gtk {

namespace detail {
template <class F>
struct SignalHandler;
template <class R, class... A>
struct SignalHandler<R (*)(A...)> {
  static_assert(sizeof...(A) >= 2, "a signal handler takes the emitting object and the user data");
  using First = std::tuple_element_t<0, std::tuple<A...>>;
  using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
};
}  // namespace detail

// Connects `Handler` to `signal` of `instance`, with `data` (not owned) as user data.
template <auto Handler, class Instance, class Data>
gulong connect(Instance* instance, const char* signal, Data* data, GConnectFlags flags = GConnectFlags{}) {
  using H = detail::SignalHandler<decltype(Handler)>;
  static_assert(std::is_same_v<typename H::First, Instance*>, "the handler's first parameter must be the instance's type");
  static_assert(std::is_same_v<typename H::Last, Data*>, "the handler's last parameter must be the user data's type");
  return g_signal_connect_data(instance, signal, G_CALLBACK(Handler), data, nullptr, flags);
}

// As connect(), with user data the connection owns: it is deleted when the handler is disconnected
// (at the latest when the instance is finalised).
template <auto Handler, class Instance, class Data>
gulong connect_owned(Instance* instance, const char* signal, std::unique_ptr<Data> data,
                     GConnectFlags flags = GConnectFlags{}) {
  using H = detail::SignalHandler<decltype(Handler)>;
  static_assert(std::is_same_v<typename H::First, Instance*>, "the handler's first parameter must be the instance's type");
  static_assert(std::is_same_v<typename H::Last, Data*>, "the handler's last parameter must be the user data's type");
  return g_signal_connect_data(instance, signal, G_CALLBACK(Handler), data.release(),
                               [](gpointer p, GClosure*) { delete static_cast<Data*>(p); }, flags);
}

}  // namespace halyx::platform::gtk
