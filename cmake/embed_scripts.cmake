# Writes OUTPUT, a C++ source holding every page script listed in LIST ("name=path" lines) and the
# table that names them (see HalyxEmbed.cmake and halyx/core/page_scripts.hpp).
file(STRINGS "${LIST}" entries)
set(arrays "")
set(rows "")
set(index 0)
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "// ${path}\nconst unsigned char script_${index}[] = {\n${bytes}0x00};\n")
  string(APPEND rows "    {\"${name}\", script_${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from the registered page scripts; do not edit.\n#include \"halyx/core/page_script_registry.hpp\"\n\n"
"namespace halyx::scripts {\nnamespace {\n${arrays}}  // namespace\n\n"
"const RegistryEntry kRegistry[] = {\n${rows}};\n"
"const std::size_t kRegistrySize = ${index};\n\n}  // namespace halyx::scripts\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
