#include <chrono>
#include <cstdio>
#include <thread>

// Placeholder core: prints its argument and then waits to be stopped.
int main(int argc, char** argv) {
    std::printf("core started with %s\n", argc > 1 ? argv[1] : "(no pipe)");
    std::fflush(stdout);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
