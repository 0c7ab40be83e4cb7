# Writes OUT, a source that holds the SHA-256 of the file CORE as 64 lowercase hex digits and
# the file's size in bytes.
file(SHA256 "${CORE}" digest)
string(TOLOWER "${digest}" digest)
file(SIZE "${CORE}" size)
set(text "// Generated from the core executable of this build.\n#include \"service/core_digest.h\"\n\nnamespace helper {\nconst std::string_view kExpectedCoreDigest = \"${digest}\";\nconst std::uint64_t kExpectedCoreSize = ${size}u;\n} // namespace helper\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
else()
  file(TOUCH_NOCREATE "${OUT}")
endif()
