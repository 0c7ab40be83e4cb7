/*
 * Looks up the function registered under a child's name and returns its result, or 125 for an
 * unknown name.
 */
#include "support/child_process.h"

#include <cstdio>

namespace app::test {

int runChild(const std::string& name, const QStringList& arguments) {
    const auto found = childMains().find(name);
    if (found == childMains().end()) {
        std::fprintf(stderr, "no child mode named %s\n", name.c_str());
        return 125;
    }
    return found->second(arguments);
}

} // namespace app::test
