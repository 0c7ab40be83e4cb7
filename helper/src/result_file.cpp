#include "result_file.h"

#include "service/error_chain.h"
#include "service/file_ops.h"

namespace helper {

std::string resultText(const HelperError* failure) {
    return failure ? "ERROR\n" + failure->chain() : "OK";
}

void writeResultFile(const std::filesystem::path& path, std::string_view text) {
    try {
        // helper runs as root here and the path is the client's: every name of it is opened in
        // turn, so that a link the user planted on the way (a folder swapped for a link to a
        // system folder) leads nowhere, and the file lands in the folder that was opened.
        const FileDescriptor folder = openDirectoryWithoutUserLinks(
            path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), true);
        // Readable by the client, which runs as the installing user.
        replaceFileAt(folder.get(), path.filename().string(), text, 0644);
    } catch (const SystemError&) {
        // Best effort: the exit code and standard error still report the outcome.
    }
}

} // namespace helper
