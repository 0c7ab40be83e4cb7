/*
 * Gathers a diagnostic report as text and exports it through a file picker. plaintext joins a
 * context snapshot, recent log entries, the persistent log and crash reports; exportLogs then
 * redacts, caps and seals that text, writes it to a temporary file and offers it for saving. Most
 * failures while collecting become lines or "(unavailable)" in the report, so one missing source
 * does not cost the rest. The steps are coroutines awaited one after another, so their waiting
 * times add up, and the DiagnosticsExport object must outlive its running task.
 */
#include "desktop/diagnostics_export.h"

#include "common/base/utils.h"
#include "common/log/common_print.h"
#include "common/log/diagnostic_retention.h"
#include "common/log/redaction.h"
#include "common/storage/file_ext.h"
#include "core/tasks/background_tasks.h"
#include "platform/os_info.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/proxies_state.h"

#include <QCoroAbstractSocket>
#include <QCoroProcess>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QProcess>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>

namespace app {

namespace {

// The 256 bytes leave room for the notice capDiagnosticsText puts in front, which takes 62 bytes,
// and for the few bytes that replacement characters can add at the cut.
constexpr qint64 kKeptBytes = kDiagnosticsMaxBytes - 256;
// Counted in UTF-16 units for each report, so three full reports give at most 393,216 of them.
constexpr qsizetype kCrashReportChars = 131'072;
constexpr int kCrashReportCount = 3;
constexpr qsizetype kCommandChars = 16'384;
// The timeout text in listenerProbeLine spells out 1500 ms; change both together.
constexpr std::chrono::milliseconds kProbeLimit{1500};

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString redactedError(const std::exception& error) {
    return sanitizeDiagnosticText(QString::fromUtf8(error.what()));
}

// Keeps the end of the text, where the latest output stands.
QString lastChars(const QString& text, qsizetype count) {
    return text.size() > count ? text.right(count) : text;
}

// Bytes FF FE at the start mark UTF-16 and are dropped; anything else is read as UTF-8. The
// division ignores an odd last byte: a 7-byte file gives (7 - 2) / 2 = 2 units.
QString decodeReport(const QByteArray& bytes) {
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), units);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

// The limit is measured in UTF-8 bytes, not in QString length, because one character may take
// several bytes. Text within the limit comes back unchanged; longer text loses its beginning.
QString capDiagnosticsText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= kDiagnosticsMaxBytes) {
        return text;
    }
    // fromUtf8 replaces a sequence cut at the start with a replacement character.
    return QStringLiteral("[Earlier diagnostics omitted to keep the export within 8 MiB]\n") +
           QString::fromUtf8(utf8.right(kKeptBytes));
}

// Builds the folder from the executable's name: "client.bin" gives "client/CrashReports" under
// localData. Only the last suffix goes, so "my.client.bin" gives "my.client", and a name whose
// only dot comes first, such as ".client", is kept whole. Characters that some file systems refuse
// become underscores.
QString crashReportDirectory(const QString& localData, const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0) {
        name.truncate(dot);
    }
    for (QChar& c : name) {
        if (QStringView(u"<>:\"/\\|?*").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return QDir(localData).filePath(name + QStringLiteral("/CrashReports"));
}

// Reads the recent crash reports in dir and deletes the old ones on the way, so a call changes the
// folder. Returns nullopt when no recent report is there or none of the chosen ones can be opened.
std::optional<QString> nativeCrashReports(const QString& dir, const QDateTime& now) {
    // Five minutes: at 12:00 a report last modified at 11:54 is deleted and one from 11:56 is
    // kept. Both times are compared in UTC.
    const QDateTime cutoff = now.toUTC().addSecs(-300);
    QStringList kept;
    // Subfolders are not searched, and a folder that does not exist simply yields no entries.
    QDirIterator entries(dir, QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
            continue;
        }
        const QFileInfo info(path);
        if (info.lastModified().toUTC() < cutoff) {
            QFile::remove(path); // best effort
        } else {
            kept << path;
        }
    }
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    // Descending order by path, which within one folder means by file name; the modification time
    // plays no part in which three are taken.
    std::sort(kept.begin(), kept.end(), std::greater<>());
    QString text;
    for (const QString& path : kept.mid(0, kCrashReportCount)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A report that cannot be opened still uses up one of the three places.
            continue;
        }
        // Both values go into one arg call, so a "%1" inside the report's text is not taken for a
        // placeholder.
        text += QStringLiteral("--- %1 ---\n%2\n")
                    .arg(QFileInfo(path).fileName(),
                         lastChars(decodeReport(file.readAll()), kCrashReportChars));
    }
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Tries a TCP connection to the port on the loopback address and describes the outcome in one
// line. A failure is part of the returned text, not an exception.
QCoro::Task<QString> listenerProbeLine(int port) {
    if (port <= 0) {
        co_return QStringLiteral("listener_probe: skipped invalid_port=%1").arg(port);
    }
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    const bool connected = co_await qCoro(socket).waitForConnected(kProbeLimit);
    const qint64 elapsed = clock.elapsed();
    if (connected) {
        socket.abort();
        co_return QStringLiteral("listener_probe: reachable host=127.0.0.1 port=%1 elapsed_ms=%2")
            .arg(port)
            .arg(elapsed);
    }
    // UnknownSocketError is the value a socket holds before any error has been set, so here it
    // means that the wait ran out. A refused connection sets its own error and text.
    const QString error = socket.error() == QAbstractSocket::UnknownSocketError
                              ? QStringLiteral("timed out after 1500 ms")
                              : socket.errorString();
    socket.abort();
    co_return QStringLiteral("listener_probe: failed host=127.0.0.1 port=%1 elapsed_ms=%2 error=%3")
        .arg(port)
        .arg(elapsed)
        .arg(sanitizeDiagnosticText(error));
}

// The key only labels the output: "winhttp_proxy" runs gsettings here. Programs are given without
// a path, so they are looked up in PATH, and one that is not installed shows up as an error line.
const std::vector<DiagnosticCommand>& diagnosticCommands() {
    static const std::vector<DiagnosticCommand> commands{
        {QStringLiteral("winhttp_proxy"),
         QStringLiteral("gsettings"),
         {QStringLiteral("list-recursively"), QStringLiteral("org.gnome.system.proxy")}},
        {QStringLiteral("ip_configuration"), QStringLiteral("ip"), {QStringLiteral("address")}},
        {QStringLiteral("route_table"),
         QStringLiteral("ip"),
         {QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("table"),
          QStringLiteral("all")}},
    };
    return commands;
}

// Runs one command and returns its output, or its failure, as text under the command's key.
// command is taken by value so that the coroutine's frame owns it across the awaits.
QCoro::Task<QString> commandSnapshot(DiagnosticCommand command, std::chrono::milliseconds limit) {
    const QString prefix = QStringLiteral("command_") + command.key;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // The limit applies to the start and then afresh to the run. With a limit of 3 s, a command
    // can take up to 3 + 3 + 1 = 7 s, counting the wait after the kill.
    const bool started = co_await qCoro(process).start(QIODevice::ReadOnly, limit);
    if (!started) {
        co_return prefix + QStringLiteral(": error=") +
            sanitizeDiagnosticText(process.errorString());
    }
    const bool finished = co_await qCoro(process).waitForFinished(limit);
    if (!finished) {
        process.kill();
        // Gives the killed process up to a second to end without blocking the thread; destroying a
        // QProcess that still runs would block until it has ended.
        co_await qCoro(process).waitForFinished(std::chrono::seconds(1));
        co_return prefix + QStringLiteral(": error=") +
            sanitizeDiagnosticText(QStringLiteral("%1 did not end within %2 ms")
                                       .arg(command.program)
                                       .arg(limit.count()));
    }
    // exitCode is only meaningful after a normal exit, so a crashed command is shown as -1.
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard error comes after standard output, so when lastChars shortens the text, the error
    // messages are the part that stays.
    const QString output =
        (QString::fromLocal8Bit(process.readAllStandardOutput()) + QLatin1Char('\n') +
         QString::fromLocal8Bit(process.readAllStandardError()))
            .trimmed();
    if (output.isEmpty()) {
        co_return prefix + QStringLiteral(": exit=%1 (empty)").arg(exitCode);
    }
    co_return prefix + QStringLiteral(": exit=%1\n").arg(exitCode) +
        lastChars(output, kCommandChars);
}

// The key list fixes both the choice and the order of the lines: a value under another key is left
// out. Missing, null and blank values give no line.
QStringList deviceLines(const QVariantMap& device) {
    static const char* const keys[] = {"model",
                                       "modelName",
                                       "computerName",
                                       "hostName",
                                       "manufacturer",
                                       "brand",
                                       "device",
                                       "product",
                                       "board",
                                       "arch",
                                       "kernelVersion",
                                       "osRelease",
                                       "version",
                                       "sdkInt",
                                       "numberOfCores",
                                       "activeCPUs",
                                       "physicalRamSize",
                                       "memorySize",
                                       "systemMemoryInMegabytes",
                                       "isPhysicalDevice"};
    QStringList lines;
    for (const char* key : keys) {
        const QVariant value = device.value(QLatin1String(key));
        if (!value.isValid() || value.isNull()) {
            continue;
        }
        const QString text =
            value.typeId() == QMetaType::Bool ? boolText(value.toBool()) : value.toString();
        if (text.trimmed().isEmpty()) {
            continue;
        }
        lines << QStringLiteral("device_") + QLatin1String(key) + QStringLiteral(": ") + text;
    }
    return lines;
}

// container, print and picker are dereferenced without a test, and now, seal and tempFilePath are
// called without one, so all must be set. deviceInfo and crashReportDir may be left empty.
DiagnosticsExport::DiagnosticsExport(Sources sources)
    : m_sources(std::move(sources)) {}

// The list is returned whole or not at all: if one read throws, diagnosticContext writes a single
// error line in its place. Name servers are given as a count, not by address.
QStringList DiagnosticsExport::stateLines() {
    ProviderContainer& c = *m_sources.container;
    const PatchClashConfig config = c.read(patchClashConfigProvider);
    return {
        QStringLiteral("core_status: ") + enumName(c.read(coreStatusProvider)),
        QStringLiteral("connected: ") + boolText(c.read(isStartProvider)),
        QStringLiteral("suspended: ") + boolText(c.read(suspendProvider)),
        QStringLiteral("mode: ") + enumName(config.mode),
        QStringLiteral("tun_enabled: ") + boolText(config.tun.enable),
        QStringLiteral("tun_stack: ") + enumName(config.tun.stack),
        QStringLiteral("tun_ipv6: ") + boolText(config.ipv6),
        QStringLiteral("system_proxy: ") + boolText(c.read(networkSettingProvider).systemProxy),
        QStringLiteral("mixed_port: ") + QString::number(config.mixedPort),
        QStringLiteral("dns_enabled: ") + boolText(config.dns.enable),
        QStringLiteral("dns_mode: ") + enumName(config.dns.enhancedMode),
        QStringLiteral("dns_listen: ") + config.dns.listen,
        QStringLiteral("dns_ipv6: ") + boolText(config.dns.ipv6),
        QStringLiteral("dns_fake_ip_range: ") + config.dns.fakeIpRange,
        QStringLiteral("dns_nameserver_count: ") + QString::number(config.dns.nameserver.size()),
    };
}

// Builds the first section of the report. The device and state snapshots are guarded separately,
// so a failure in one leaves the other's lines in place.
QCoro::Task<QString> DiagnosticsExport::diagnosticContext() {
    QStringList lines{
        QStringLiteral("time_utc: ") + m_sources.now().toUTC().toString(Qt::ISODateWithMs),
        QStringLiteral("platform: linux ") + platform::osVersionText(),
        QStringLiteral("client_version: ") + m_sources.clientVersion,
        QStringLiteral("runtime_executable: ") + m_sources.executablePath,
        QStringLiteral("runtime_version: Qt ") + QString::fromLatin1(qVersion()),
        QStringLiteral("runtime_locale: ") + QLocale::system().name(),
        QStringLiteral("runtime_processors: ") + QString::number(QThread::idealThreadCount()),
        QStringLiteral("local_hostname: ") + QSysInfo::machineHostName(),
    };
    try {
        lines << deviceLines(m_sources.deviceInfo ? m_sources.deviceInfo() : QVariantMap());
    } catch (const std::exception& error) {
        lines << QStringLiteral("device_snapshot_error: ") + redactedError(error);
    }
    int port = 0;
    try {
        lines << stateLines();
        port = int(m_sources.container->read(patchClashConfigProvider).mixedPort);
    } catch (const std::exception& error) {
        lines << QStringLiteral("state_snapshot_error: ") + redactedError(error);
        // -1 marks a port that could not be read, and the probe is then left out. A port of 0 that
        // was read goes to listenerProbeLine, which reports it as skipped.
        port = -1;
    }
    if (port >= 0) {
        auto probe = listenerProbeLine(port);
        lines << co_await std::move(probe);
    }
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        QStringList addresses;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            addresses << entry.ip().toString();
        }
        lines << QStringLiteral("interface %1: %2").arg(interface.name(), addresses.join(','));
    }
    // Commands run one at a time, so the report keeps their order and each slow one delays the
    // export by its own limits.
    for (const DiagnosticCommand& command : m_sources.commands) {
        auto snapshot = commandSnapshot(command, m_sources.commandLimit);
        lines << co_await std::move(snapshot);
    }
    co_return lines.join(QLatin1Char('\n'));
}

QCoro::Task<QString> DiagnosticsExport::plaintext() {
    CommonPrint& print = *m_sources.print;
    // Pending entries are flushed and their writes awaited before readPersistent is called further
    // down, so that the persistent log is read after them. waitForWrites is a plain call, not an
    // await.
    print.flushPending();
    print.waitForWrites();
    std::vector<Log> entries;
    for (const Log& log : m_sources.container->read(logsProvider)) {
        entries.push_back(log);
    }
    // Entries still pending join those from the container, so both go through the same age test.
    for (const Log& log : print.pendingLogs()) {
        entries.push_back(log);
    }
    // Log times are compared in microseconds, hence the factor of 1000 on the milliseconds.
    const int64_t cutoff = m_sources.now().toMSecsSinceEpoch() * 1000 - kDiagnosticRetentionMicros;
    std::erase_if(entries, [&](const Log& log) {
        const std::optional<int64_t> at = diagnosticLogTime(log);
        // An entry whose time cannot be determined is dropped like one that is too old.
        return !at || *at < cutoff;
    });
    // Keeps the log section from being empty when no entry passes the age test.
    if (entries.empty()) {
        entries.push_back(
            Log::app(QStringLiteral("[APP] application startup diagnostics available")));
    }
    auto encode = encodeLogsTask(std::move(entries));
    const QString encoded = co_await std::move(encode);
    auto persistentTask = print.readPersistent();
    const std::optional<QString> persistent = co_await std::move(persistentTask);
    // Without a crash report folder the section still appears, marked unavailable, as it does when
    // there are no recent reports.
    const std::optional<QString> native =
        m_sources.crashReportDir ? nativeCrashReports(*m_sources.crashReportDir, m_sources.now())
                                 : std::nullopt;
    auto contextTask = diagnosticContext();
    const QString context = co_await std::move(contextTask);
    const QString unavailable = QStringLiteral("(unavailable)");
    // The order matters for large reports: capDiagnosticsText cuts from the front, so the context
    // goes first and the crash reports at the end go last.
    co_return QStringList{QStringLiteral("=== Quillon diagnostics ==="),
                          context,
                          QStringLiteral("=== Application log entries ==="),
                          encoded,
                          QStringLiteral("=== Persistent log (latest 2 MiB) ==="),
                          persistent.value_or(unavailable),
                          QStringLiteral("=== Native diagnostics ==="),
                          native.value_or(unavailable),
                          QStringLiteral("=== End diagnostics ===")}
            .join(QLatin1Char('\n')) +
        QLatin1Char('\n');
}

// Returns true when the picker gives back a chosen path and false when it gives none. Unlike the
// collecting steps, errors from sealing, writing or saving reach the caller.
QCoro::Task<bool> DiagnosticsExport::exportLogs() {
    auto plainTask = plaintext();
    const QString plain = co_await std::move(plainTask);
    // Redaction works on the whole text, before the cap can cut through a value and hide it from
    // the patterns. The cap comes before sealing, so it limits the readable text and not the size
    // of the file written.
    const QString sealed = m_sources.seal(capDiagnosticsText(sanitizeDiagnosticText(plain)));
    auto pathTask = m_sources.tempFilePath();
    const QString path = co_await std::move(pathTask);
    try {
        // The header stands unsealed on a line of its own, ahead of the sealed text.
        auto write = FileExt::atomicWriteAsString(path, kDiagnosticsFileHeader + QLatin1Char('\n') +
                                                            sealed + QLatin1Char('\n'));
        co_await std::move(write);
    } catch (...) {
        // The removal's result is ignored, and the write's own exception goes on to the caller.
        QFile::remove(path); // no partial file stays behind
        throw;
    }
    // The picker gets a suggested name made from the current time and the path of the finished
    // file, so the write must be complete before this call.
    auto save = m_sources.picker->saveFileWithPath(Utils::logFile(m_sources.now()), path);
    const std::optional<QString> chosen = co_await std::move(save);
    co_return chosen.has_value();
}

} // namespace app
