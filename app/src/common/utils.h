#pragma once

#include <QString>

namespace app {

// Small shared helpers without state.
class Utils {
public:
    // A short unique text for transient things (request ids, temporary file names): the
    // microseconds since the epoch in decimal, then 8 random letters a-z.
    static QString id();
    // A random version-4 UUID, lower-case, with dashes.
    static QString uuidV4();
    // 20 to 200 random characters: Latin letters, digits and CJK ideographs (U+4E00-U+9FA5).
    static QString generateRandomString();
};

} // namespace app
