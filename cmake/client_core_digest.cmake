# Writes OUT, a source of the client that gives the SHA-256 of the file CORE (64 lower-case hex
# digits), the same value the helper of this build expects.
file(SHA256 "${CORE}" digest)
string(TOLOWER "${digest}" digest)
set(text "// Generated from the core executable of this build.\n#include \"core/core_digest.h\"\n\nnamespace app {\nQString expectedCoreDigest() {\n    return QStringLiteral(\"${digest}\");\n}\n} // namespace app\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
else()
  file(TOUCH_NOCREATE "${OUT}")
endif()
