#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace helper {

class HelperError;

// "OK", or "ERROR", a line feed and the failure's chain (no final line feed).
std::string resultText(const HelperError* failure);

// Writes `text` to `path` for the client, best effort: the parent directories are created, the
// text goes to a fresh file that is then renamed into place (so the file appears only when
// complete, and a file or link already at the path is replaced, never written through). No link
// on the way is followed unless root owns it, and the file goes into the folder that was opened
// even if its path is replaced meanwhile. Any failure is ignored.
void writeResultFile(const std::filesystem::path& path, std::string_view text);

} // namespace helper
