# Precompiled headers: the standard library, Boost.JSON and Boost.Asio headers that nearly every file
# of the shell reads, parsed once a target instead of once a file (the larger part of a file's compile
# time was spent parsing them). The toolkit's headers join them in the backend only.
set(HALYX_COMMON_PCH
  <algorithm> <atomic> <cstdint> <functional> <map> <memory> <mutex> <optional> <string> <string_view>
  <variant> <vector>
  <boost/json/object.hpp> <boost/json/parse.hpp> <boost/json/serialize.hpp> <boost/json/value.hpp>
  <boost/json/value_from.hpp> <boost/asio/post.hpp> <boost/asio/strand.hpp> <boost/asio/thread_pool.hpp>
  <tl/expected.hpp>)

# On by default in Debug builds only (the development and sanitizer builds, where parsing is most of a
# file's time). Optimised builds, as packagers make them, compile each file on its own includes, which
# also shows a header that relies on another file's includes; and GCC 12's -O3 warns differently with
# the headers precompiled (a false array-bounds report inside std::variant).
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(HALYX_PCH_DEFAULT ON)
else()
  set(HALYX_PCH_DEFAULT OFF)
endif()
option(HALYX_PRECOMPILED_HEADERS "Precompile the headers most files read" ${HALYX_PCH_DEFAULT})

# halyx_precompile(<target> [extra headers...])
function(halyx_precompile target)
  if(HALYX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${HALYX_COMMON_PCH} ${ARGN})
  endif()
endfunction()
