/*
 * Checks a diagnostics export from the gathered text to the sealed file on disk. The fixture
 * builds a set of sources from fakes and temporary paths, and its tests adjust them before they
 * construct a DiagnosticsExport. exportLogs() runs the whole path up to the file the picker's
 * answer names; openExport() then hands that file to a separate Python program, so sealing is not
 * judged by its own code. The last three tests call the command, probe and text functions
 * directly, without the fixture.
 */
#include "common/log/common_print.h"
#include "desktop/diagnostics_export.h"
#include "desktop_fakes.h"
#include "hosted/gateway/diagnostic_crypto.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "support/async.h"
#include "support/files.h"
#include "support/qt_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// The support team's test key pair: private 0x11 * 32 and its public half.
const QString kSupportPrivateHex = QString(64, QLatin1Char('1'));
// The fixture seals with this half and openExport() passes on the private one, so the two must
// change together.
const QString kSupportPublicKey = QStringLiteral("e06Qm75__kTEZaIgA31gjuNYl9Me-XLwf3SJLLD3PxM");

// The plaintext of a saved export, opened by the support team's independent opener.
std::optional<QString> openExport(const QByteArray& saved) {
    // The first line is a plain header and the rest is the sealed body. A wrong header or a
    // missing line break, inside or at the end, gives nullopt before Python starts.
    const qsizetype firstBreak = saved.indexOf('\n');
    if (firstBreak < 0 || saved.left(firstBreak) != "QUILLON-DIAGNOSTICS/1" ||
        !saved.endsWith('\n')) {
        return std::nullopt;
    }
    QProcess python;
    // APP_SOURCE_DIR must be set for the test run; without it the script path would begin at /app.
    python.start(
        "/usr/bin/python3",
        {qEnvironmentVariable("APP_SOURCE_DIR") + "/app/tests/hosted/gateway/diagnostic_opener.py",
         kSupportPrivateHex, QString::fromLatin1(DiagnosticLogCrypto::kContextLabel)});
    python.write(saved.mid(firstBreak + 1));
    // Closing the channel marks the end of the body. A program that reads to the end of its input
    // would otherwise wait until the limit below.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(20000));
    if (python.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(python.readAllStandardOutput());
}

void writeFile(const QString& path, const QByteArray& bytes, std::optional<int> ageSeconds = {}) {
    test::put(path, bytes);
    if (ageSeconds) {
        // Access and modification time both move back, so an age of 1000 makes the file look about
        // 17 minutes old.
        const time_t when = time(nullptr) - *ageSeconds;
        const utimbuf times{when, when};
        ::utime(QFile::encodeName(path).constData(), &times);
    }
}

// A fake command: a shell script that prints, fails or hangs.
DiagnosticCommand script(const QTemporaryDir& dir, const QString& key, const QString& body) {
    // The key is both the file name and the label in the export: winhttp_proxy is reported as
    // command_winhttp_proxy.
    const QString path = dir.filePath("bin/" + key);
    test::putProgram(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
    return {key, path, {}};
}

// Member order matters: sources holds pointers to container, picker and print, so they are
// declared before it and outlive it.
struct DiagnosticsFixture : ::testing::Test {
    QTemporaryDir dir;
    ProviderContainer container;
    test::AnsweringPicker dialogs;
    Picker picker{dialogs, [this]() -> QCoro::Task<QString> { return downloads(); },
                  dialogs.confirmReplace()};
    CommonPrint print{
        CommonPrint::Options{{dir.filePath("logs/diagnostics")}, nowMicros, [](QStringView) {}}};
    QString tempFile = dir.filePath("tmp/export.tmp");
    DiagnosticsExport::Sources sources{
        &container,
        &picker,
        &print,
        "1.4.2",
        "/opt/lumeri/lumeri",
        dir.filePath("crash"),
        [] {
            return QVariantMap{{"hostName", "desk"},
                               {"arch", "x86_64"},
                               {"model", "  "},
                               {"numberOfCores", 8},
                               {"isPhysicalDevice", true}};
        },
        [](const QString& text) { return DiagnosticLogCrypto::seal(text, kSupportPublicKey); },
        [this]() -> QCoro::Task<QString> { return temp(); },
        {}};

    QCoro::Task<QString> downloads() { co_return dir.path(); }
    QCoro::Task<QString> temp() { co_return tempFile; }

    DiagnosticsFixture() {
        AppLocalizations::load(Locale(QStringLiteral("en")));
        // Nothing listens on the mixed port.
        QTcpServer probe;
        // Port 0 lets the system choose a free port. Closing the socket leaves a valid number that
        // refuses connections, which the failed probe line relies on.
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
        probe.close();
        // holdConfig is initialized before this body runs, although it is declared further down,
        // so the port set here stays in a live provider.
        PatchClashConfig config = container.read(patchClashConfigProvider);
        config.mixedPort = closedPort;
        container.notifier(patchClashConfigProvider)->setState(config);
    }

    // The settings live while someone holds them.
    ProviderSubscription holdConfig =
        container.listen(patchClashConfigProvider, [](const auto&, const auto&) {});

    int closedPort = 0;
};

TEST_F(DiagnosticsFixture, TheSavedFileOpensWithTheSupportKeyAndHoldsEverySection) {
    print.log("[APP] token=hunter2 user visible line");
    container.notifier(logsProvider)->add(Log::app("[APP] recent entry"));
    QString longReport(200'000, QLatin1Char('r'));
    // The export keeps the last 131,072 characters of a report. This marks the first of them, at
    // 200,000 - 131,072 = index 68,928, so the section must begin with S.
    longReport[200'000 - 131'072] = QLatin1Char('S');
    // FF FE announces UTF-16 with the low byte first, as utf16() gives it on a little-endian
    // machine. Each character takes two bytes, hence the doubled size.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(longReport.utf16()), longReport.size() * 2);
    writeFile(dir.filePath("crash/2025-03-02.txt"), utf16);
    // The higher age makes this the report that is left out and deleted. notes.log is no .txt file
    // and must survive the same clean-up.
    writeFile(dir.filePath("crash/2025-03-01.txt"), "older crash", 1000);
    writeFile(dir.filePath("crash/notes.log"), "not a report");
    // Three outcomes: output on both streams, failure without output, and failure with too much of
    // it. printf repeats its format for each of the 20,000 arguments, and %.0s prints nothing of
    // them, so 20,000 letters r come out.
    sources.commands = {script(dir, "winhttp_proxy", "echo mode manual; echo warn >&2"),
                        script(dir, "ip_configuration", "exit 4"),
                        script(dir, "route_table", "printf 'r%.0s' $(seq 1 20000); exit 2")};
    dialogs.answer = dir.filePath("out/saved.log");
    DiagnosticsExport diagnostics(sources);
    EXPECT_TRUE(test::await(diagnostics.exportLogs()));
    EXPECT_FALSE(QFile::exists(tempFile));
    EXPECT_TRUE(dialogs.asked.back().startsWith("save " + dir.path() + " "));
    EXPECT_TRUE(dialogs.asked.back().endsWith(".log"));

    QFile saved(dir.filePath("out/saved.log"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::optional<QString> plain = openExport(saved.readAll());
    ASSERT_TRUE(plain);
    const QStringList lines = plain->split('\n');
    EXPECT_EQ(lines.front(), "=== Quillon diagnostics ===");
    EXPECT_TRUE(plain->endsWith("=== End diagnostics ===\n"));
    // The leading line breaks tie a match to the start of a line. In the proxy entry, standard
    // output comes first, then an empty line, then standard error.
    for (const char* expected :
         {"\nplatform: linux ", "\nclient_version: 1.4.2\n",
          "\nruntime_executable: /opt/lumeri/lumeri\n", "\ndevice_hostName: desk\n",
          "\ndevice_arch: x86_64\n", "\ndevice_numberOfCores: 8\n",
          "\ndevice_isPhysicalDevice: true\n", "\ncore_status: ", "\nconnected: false\n",
          "\nlistener_probe: failed host=127.0.0.1 port=", "\nmixed_port: ",
          "\ninterface lo: 127.0.0.1", "\ncommand_winhttp_proxy: exit=0\nmode manual\n\nwarn\n",
          "\ncommand_ip_configuration: exit=4 (empty)\n", "\ncommand_route_table: exit=2\nrrr",
          "\n=== Application log entries ===\n", "payload: [APP] recent entry",
          "\n=== Persistent log (latest 2 MiB) ===\n",
          "\n=== Native diagnostics ===\n--- "
          "2025-03-02.txt ---\nS"}) {
        EXPECT_TRUE(plain->contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_TRUE(plain->contains(QStringLiteral("\nmixed_port: %1\n").arg(closedPort)));
    EXPECT_TRUE(plain->contains(
        QStringLiteral("\nlistener_probe: failed host=127.0.0.1 port=%1 ").arg(closedPort)));
    EXPECT_FALSE(plain->contains("device_model"));
    EXPECT_FALSE(plain->contains("hunter2"));
    EXPECT_FALSE(plain->contains("older crash"));
    EXPECT_FALSE(QFile::exists(dir.filePath("crash/2025-03-01.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("crash/notes.log")));
    // The route table keeps its last 16,384 characters.
    const qsizetype route = plain->indexOf("command_route_table: exit=2\n");
    // Field 1 is the line after the heading. Of the 20,000 letters the first 3,616 are dropped.
    EXPECT_EQ(plain->mid(route).section('\n', 1, 1), QString(16'384, 'r'));
}

TEST_F(DiagnosticsFixture, ACancelledSaveLeavesNoTemporaryFile) {
    sources.commands = {};
    sources.crashReportDir.reset();
    DiagnosticsExport diagnostics(sources);
    // No answer stands for a dismissed dialog, which exportLogs() reports as false.
    dialogs.answer.reset();
    EXPECT_FALSE(test::await(diagnostics.exportLogs()));
    EXPECT_FALSE(QFile::exists(tempFile));
}

TEST_F(DiagnosticsFixture, QuietLogsAndNoReportsHaveTheirStandInLines) {
    sources.commands = {};
    // A throwing device query costs its own section alone: the message becomes one line, with the
    // token value masked, and the other sections are still built.
    sources.deviceInfo = []() -> QVariantMap {
        throw std::runtime_error("no device for token=x1secret");
    };
    // Ten minutes on, every entry of the run is older than the five the export takes.
    sources.now = [] { return QDateTime::currentDateTime().addSecs(600); };
    DiagnosticsExport diagnostics(sources);
    const QString plain = test::await(diagnostics.plaintext());
    EXPECT_TRUE(plain.contains("=== Application log entries ===\nLog(logLevel: LogLevel.info, "
                               "payload: [APP] application startup diagnostics available"))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains("=== Native diagnostics ===\n(unavailable)\n"));
    EXPECT_TRUE(plain.contains("\ndevice_snapshot_error: no device for "));
    EXPECT_FALSE(plain.contains("x1secret"));
}

// The system's own command list, run against stand-ins put first on PATH: one hangs, one prints
// nothing, one prints and fails.
TEST_F(DiagnosticsFixture, TheSystemCommandsComeFromThePathAndTheirFailuresAreLines) {
    const QString bin = dir.filePath("path");
    test::putProgram(bin + "/gsettings", "#!/bin/sh\nsleep 30\n");
    // $* joins the arguments with spaces, so a case matches a whole argument list. A changed list
    // falls through to exit 9 and shows up as a wrong exit code.
    test::putProgram(bin + "/ip",
                     "#!/bin/sh\n"
                     "case \"$*\" in\n"
                     "  address) exit 0 ;;\n"
                     "  'route show table all') echo 'default via 10.9.0.1'; exit 2 ;;\n"
                     "esac\n"
                     "exit 9\n");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    sources.commands = diagnosticCommands();
    sources.commandLimit = 500ms;
    DiagnosticsExport diagnostics(sources);
    const QString context = test::await(diagnostics.diagnosticContext());
    // PATH belongs to the whole process, so it is restored as soon as the commands have run.
    qputenv("PATH", path);
    EXPECT_TRUE(
        context.contains("\ncommand_winhttp_proxy: error=gsettings did not end within 500 ms\n"))
        << context.toStdString();
    EXPECT_TRUE(context.contains("\ncommand_ip_configuration: exit=0 (empty)\n"));
    // The route table comes last, and the line break that echo adds is trimmed.
    EXPECT_TRUE(context.endsWith("\ncommand_route_table: exit=2\ndefault via 10.9.0.1"));
}

// 9 MiB of log through a whole export: the sealed text keeps its end within 8 MiB.
TEST_F(DiagnosticsFixture, ANineMebibyteExportKeepsItsLastEightMebibytes) {
    sources.commands = {};
    // This entry alone exceeds the limit, so the cut falls inside its run of b: the closing words
    // survive and the opening ones are lost.
    container.notifier(logsProvider)
        ->add(Log::app("[APP] bulk " + QString(9 * 1024 * 1024, QLatin1Char('b')) + " bulk end"));
    dialogs.answer = dir.filePath("out/big.log");
    DiagnosticsExport diagnostics(sources);
    EXPECT_TRUE(test::await(diagnostics.exportLogs()));
    EXPECT_FALSE(QFile::exists(tempFile));
    const std::optional<QString> plain = openExport(test::contentOf(dir.filePath("out/big.log")));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(
        plain->startsWith("[Earlier diagnostics omitted to keep the export within 8 MiB]\n"));
    EXPECT_LE(plain->toUtf8().size(), kDiagnosticsMaxBytes);
    // Guards against cutting too much. With 256 bytes held back and a notice of 62, the result
    // ends 194 bytes below the limit.
    EXPECT_GT(plain->toUtf8().size(), kDiagnosticsMaxBytes - 512);
    EXPECT_TRUE(plain->contains(" bulk end"));
    EXPECT_FALSE(plain->contains("[APP] bulk "));
    EXPECT_TRUE(plain->endsWith("=== End diagnostics ===\n"));
}

TEST(DiagnosticsPieces, CommandsThatHangOrCannotStartAreLines) {
    QTemporaryDir dir;
    const DiagnosticCommand hang = script(dir, "route_table", "sleep 30");
    EXPECT_EQ(test::await(commandSnapshot(hang, 300ms)),
              "command_route_table: error=" + hang.program + " did not end within 300 ms");
    const QString missing =
        test::await(commandSnapshot({"ip_configuration", dir.filePath("none"), {}}));
    EXPECT_TRUE(missing.startsWith("command_ip_configuration: error=")) << missing.toStdString();
}

TEST(DiagnosticsPieces, TheListenerProbe) {
    EXPECT_EQ(test::await(listenerProbeLine(0)), "listener_probe: skipped invalid_port=0");
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // Nothing here has to accept the connection, since the system completes the handshake for a
    // listening socket. The elapsed time varies, so the match stops before it.
    const QString reachable = test::await(listenerProbeLine(server.serverPort()));
    EXPECT_TRUE(reachable.startsWith(
        QStringLiteral("listener_probe: reachable host=127.0.0.1 port=%1 elapsed_ms=")
            .arg(server.serverPort())))
        << reachable.toStdString();
}

TEST(DiagnosticsPieces, ANineMebibyteTextKeepsItsLastEightLessAQuarterKibibyte) {
    const qsizetype n = 9 * 1024 * 1024;
    // With an 8 MiB limit this is 8,388,352. The text takes 9,437,186 bytes with its three-byte
    // character, so 1,048,834 are cut and two bytes of that character remain.
    const qsizetype kept = kDiagnosticsMaxBytes - 256;
    QString text(n, QLatin1Char('a'));
    // A three-byte character whose first byte is the last one cut away.
    text[n + 1 - kept] = QChar(0x4E2D);
    const QString capped = capDiagnosticsText(text);
    const QString notice = "[Earlier diagnostics omitted to keep the export within 8 MiB]\n";
    ASSERT_TRUE(capped.startsWith(notice));
    QString rest = capped.mid(notice.size());
    ASSERT_TRUE(rest.startsWith(QChar(0xFFFD)));
    // The two leftover bytes are not valid UTF-8 by themselves. Decoders may turn them into one
    // replacement character or two, and the loop accepts either.
    while (rest.startsWith(QChar(0xFFFD))) {
        rest.remove(0, 1);
    }
    EXPECT_EQ(rest, QString(kept - 2, QLatin1Char('a')));
    EXPECT_EQ(capDiagnosticsText("small"), "small");
    // The program's file name without its extension names the directory, with the colon and the
    // bar replaced by underscores.
    EXPECT_EQ(crashReportDirectory("/home/u/.local/state", "/opt/x/lu:me|ri.bin"),
              "/home/u/.local/state/lu_me_ri/CrashReports");
}

} // namespace
} // namespace app
