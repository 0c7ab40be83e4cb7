# QuickJS as a static library from the sources that scripts/setup prepares.
if(NOT EXISTS "${QUICKJS_SOURCE_DIR}/quickjs.c")
  message(FATAL_ERROR "QuickJS sources not found in ${QUICKJS_SOURCE_DIR}; run scripts/setup")
endif()
add_library(quickjs STATIC
  ${QUICKJS_SOURCE_DIR}/quickjs.c
  ${QUICKJS_SOURCE_DIR}/libregexp.c
  ${QUICKJS_SOURCE_DIR}/libunicode.c
  ${QUICKJS_SOURCE_DIR}/cutils.c
  ${QUICKJS_SOURCE_DIR}/libbf.c)
target_compile_definitions(quickjs PRIVATE _GNU_SOURCE CONFIG_VERSION="2021-03-27" CONFIG_BIGNUM)
target_compile_options(quickjs PRIVATE -O2 -w -funsigned-char)
target_include_directories(quickjs SYSTEM INTERFACE ${QUICKJS_SOURCE_DIR})
target_link_libraries(quickjs PUBLIC m pthread dl)
