// Copies the program it runs from to the path given, the way the installer does, once a line
// arrives on standard input; prints the path the system names for that program.

#include "service/error_chain.h"
#include "service/file_ops.h"
#include "service/windows/linux_service_manager.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    try {
        helper::LinuxServiceManager manager;
        const auto executable = manager.openCurrentExecutable();
        helper::replaceFileWithCopy(executable.file.get(), argv[1], 0755);
        std::cout << executable.path.string() << std::endl;
    } catch (const helper::SystemError& error) {
        std::cerr << error.text() << std::endl;
        return 1;
    }
    return 0;
}
