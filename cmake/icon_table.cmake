# Writes OUT, a C++ table of the Material icon font's glyph names and code points, sorted by name,
# from the SCSS map that Debian's fonts-material-design-icons-iconfont ships beside the font.
file(STRINGS "${SCSS}" lines REGEX "^[ \t]*\"[a-z0-9_]+\": [0-9a-f]+,?$")
set(entries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "\"([a-z0-9_]+)\": ([0-9a-f]+)" _ "${line}")
  # A space sorts before every character of a name, so "close" comes before "close_fullscreen".
  list(APPEND entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
list(REMOVE_DUPLICATES entries)
list(SORT entries)
list(LENGTH entries count)
if(count LESS 1000)
  message(FATAL_ERROR "${SCSS} lists only ${count} icons")
endif()
set(body "")
foreach(entry IN LISTS entries)
  string(REPLACE " " ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  string(APPEND body "    {\"${name}\", 0x${code}},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from ${SCSS}; do not edit.\n#include \"kit/icons.h\"\n\n"
  "namespace app::kit {\n\nconst IconEntry kIconTable[] = {\n${body}};\n"
  "const size_t kIconTableSize = ${count};\n\n} // namespace app::kit\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
