# The project's warnings for its own targets; errors only with HALYX_WERROR (on in the presets that CI
# and developers use, off by default so that another compiler's new warning never stops a build).
function(halyx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wold-style-cast -Wcast-align)
  if(HALYX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports false -Wrestrict errors inside std::string at -O3 (GCC bug 105329), and false
  # -Wmaybe-uninitialized ones inside std::string when it copies brace-initialised aggregates out of
  # an initializer list at -O3 (every member there has a value: a default or the one given): keep
  # both warnings, but not as errors, for that compiler only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
endfunction()
