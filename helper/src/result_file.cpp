#include "result_file.h"

#include "service/error_chain.h"
#include "service/file_ops.h"

namespace helper {

std::string resultText(const HelperError* failure) {
    return failure ? "ERROR\n" + failure->chain() : "OK";
}

void writeResultFile(const std::filesystem::path& path, std::string_view text) {
    if (path.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    try {
        // Readable by the client, which runs as the installing user.
        replaceFile(path, text, 0644);
    } catch (const SystemError&) {
        // Best effort: the exit code and standard error still report the outcome.
    }
}

} // namespace helper
