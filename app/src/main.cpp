#include <cstdio>

int main() {
    std::puts("The client's start-up is not built yet.");
    return 0;
}
