#include <chrono>
#include <cstdio>
#include <thread>

// Placeholder core: reports its argument on standard error (what the helper's hub keeps) and on
// standard output, then runs until it is stopped.
int main(int argc, char** argv) {
    const char* argument = argc > 1 ? argv[1] : "(no pipe)";
    std::fprintf(stderr, "core started with %s\n", argument);
    std::printf("core started with %s\n", argument);
    std::fflush(stdout);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
