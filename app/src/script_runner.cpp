// The script runner: evaluates one overwrite script for the client in a process of its own.

#include "common/script/javascript.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int status = app::runScriptRunner();
    std::fflush(stdout);
    // Nothing to tear down that the process's end does not: leave at once.
    std::_Exit(status);
}
