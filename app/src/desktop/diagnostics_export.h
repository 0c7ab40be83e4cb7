#pragma once

// The diagnostics file a user sends to the support team: a snapshot of the client's situation,
// its recent log entries, the persistent diagnostics log and recent crash reports, redacted,
// capped at 8 MiB and sealed to the support team's public key, offered through the save dialog.

#include "desktop/picker.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace app {

class CommonPrint;

inline constexpr qint64 kDiagnosticsMaxBytes = 8'388'608;
inline const QString kDiagnosticsFileHeader = QStringLiteral("QUILLON-DIAGNOSTICS/1");

// The text as it is sealed: whole up to 8 MiB of UTF-8; beyond, its last 8 MiB less 256 bytes
// after a notice (a character cut at the start becomes a replacement character).
QString capDiagnosticsText(const QString& text);

// The reports below dir: those older than 300 s at now are deleted, of the others the three
// with the greatest paths are read (UTF-16 with its byte-order mark, else UTF-8), each cut to
// its last 131,072 characters. None when no report remains.
std::optional<QString> nativeCrashReports(const QString& dir, const QDateTime& now);
// <local data>/<executable name, without its extension, file-name-safe>/CrashReports.
QString crashReportDirectory(const QString& localData, const QString& executablePath);

// A TCP connection to 127.0.0.1 at port, within 1.5 s.
QCoro::Task<QString> listenerProbeLine(int port);

struct DiagnosticCommand {
    QString key;
    QString program;
    QStringList arguments;
};
// The system's proxy settings, addresses and routes.
const std::vector<DiagnosticCommand>& diagnosticCommands();
// One command run directly (no shell) within limit.
QCoro::Task<QString> commandSnapshot(DiagnosticCommand command,
                                     std::chrono::milliseconds limit = std::chrono::seconds(3));

// The device lines of the map, keys in the fixed order, blank values skipped.
QStringList deviceLines(const QVariantMap& device);

class DiagnosticsExport {
public:
    struct Sources {
        ProviderContainer* container = nullptr;
        Picker* picker = nullptr;
        CommonPrint* print = nullptr;
        QString clientVersion;
        QString executablePath;
        // The crash report folder; none when the platform keeps none.
        std::optional<QString> crashReportDir;
        // The platform's device information; may throw.
        std::function<QVariantMap()> deviceInfo;
        // The sealed envelope of the text.
        std::function<QString(const QString&)> seal;
        // A new temporary file's path.
        std::function<QCoro::Task<QString>()> tempFilePath;
        std::vector<DiagnosticCommand> commands = diagnosticCommands();
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // How long each command may run.
        std::chrono::milliseconds commandLimit = std::chrono::seconds(3);
    };

    explicit DiagnosticsExport(Sources sources);

    // True when the user chose a destination, false when the dialog was cancelled; failures of
    // sealing, writing or the dialog are raised, and no partial file is offered.
    QCoro::Task<bool> exportLogs();
    // The sealed plaintext, before redaction and capping.
    QCoro::Task<QString> plaintext();
    QCoro::Task<QString> diagnosticContext();

private:
    QStringList stateLines();

    Sources m_sources;
};

} // namespace app
