#pragma once

// What the data model's file and network operations use of the subsystems around it. The
// downloader (hosted transport) and the validator (core control) are installed at start-up;
// the paths and the secure-file store default to the process-wide ones.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace app {

class AppPath;
class SecureFileStore;

// What a profile download hands back: the body (absent when the server sent none) and the
// response headers.
struct FileResponse {
    std::optional<QByteArray> body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    // The value of a header looked up by name regardless of case; nothing when absent. A header
    // sent more than once fails with a StateError that names it.
    std::optional<QString> header(QByteArrayView name) const;
};

// Fetches a URL, sending the given user agent (nothing: the client's own).
using ProfileDownloader =
    std::function<QCoro::Task<FileResponse>(QString url, std::optional<QString> userAgent)>;
// Changes downloaded bytes before they are saved.
using ProfileTransform = std::function<QCoro::Task<QByteArray>(QByteArray bytes)>;
// Asks the core whether a configuration text is valid: the empty text when it is, else the
// core's own message.
using ConfigValidator = std::function<QCoro::Task<QString>(QString text)>;

struct ModelServices {
    ProfileDownloader downloader;
    ConfigValidator validateConfig;
    const AppPath* paths = nullptr;         // nullptr: appPath()
    SecureFileStore* secureFiles = nullptr; // nullptr: secureFileStore()

    const AppPath& appPaths() const;
    SecureFileStore& secureFileStore() const;
};

ModelServices& modelServices();

} // namespace app
