# halyx_embed(<target> <symbol> <file>): compiles <file> into <target> as
#   extern const unsigned char <symbol>[];  extern const std::size_t <symbol>_size;
# The bytes are generated at build time from the file in the source tree, so an edit to the file rebuilds it.
#
# halyx_page_script(<name> <file>): registers a page script (a .js file beside the code that uses it)
# under <name>. halyx_page_script_registry(<target>) then compiles every registered script into
# <target> as one generated table, read through halyx/core/page_scripts.hpp.
set(HALYX_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake")
set(HALYX_REGISTRY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_scripts.cmake")

function(halyx_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DSYMBOL=${symbol} -P "${HALYX_EMBED_SCRIPT}"
    DEPENDS "${abs}" "${HALYX_EMBED_SCRIPT}"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

function(halyx_page_script name file)
  get_filename_component(abs "${file}" ABSOLUTE)
  get_property(names GLOBAL PROPERTY HALYX_PAGE_SCRIPT_NAMES)
  if(name IN_LIST names)
    message(FATAL_ERROR "page script '${name}' is registered twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY HALYX_PAGE_SCRIPT_NAMES "${name}")
  set_property(GLOBAL APPEND PROPERTY HALYX_PAGE_SCRIPT_FILES "${abs}")
endfunction()

function(halyx_page_script_registry target)
  get_property(names GLOBAL PROPERTY HALYX_PAGE_SCRIPT_NAMES)
  get_property(files GLOBAL PROPERTY HALYX_PAGE_SCRIPT_FILES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/embedded/page_scripts.list")
  set(content "")
  foreach(name file IN ZIP_LISTS names files)
    string(APPEND content "${name}=${file}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${content}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/page_scripts_registry.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUTPUT=${out} -P "${HALYX_REGISTRY_SCRIPT}"
    DEPENDS ${files} "${list_file}" "${HALYX_REGISTRY_SCRIPT}"
    COMMENT "Embedding the page scripts"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
