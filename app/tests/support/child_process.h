#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

namespace app::test {

// A test program run again as a second process ("<program> --child <name> <arguments…>") runs
// the function registered under name instead of its tests; its result is the exit code.
using ChildMain = std::function<int(const QStringList& arguments)>;

inline std::map<std::string, ChildMain>& childMains() {
    static std::map<std::string, ChildMain> mains;
    return mains;
}

// For a test file's namespace scope: static const bool registered = registerChild(...).
inline bool registerChild(const std::string& name, ChildMain main) {
    childMains()[name] = std::move(main);
    return true;
}

// The arguments after "--child <name>".
int runChild(const std::string& name, const QStringList& arguments);

} // namespace app::test
