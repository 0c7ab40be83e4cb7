/*
 * These tests follow a fatal error from the moment it is caught to what the user sees. Recording
 * turns the exception into a redacted report and appends it to a log in the first folder that
 * accepts it, dropping expired records on the way; presenting shows a message for a report and
 * holds back repeats. The fixture supplies folders, presenter and clock through callbacks, and
 * sets a test brand that is put back afterwards because the brand is global. The remaining tests
 * cover the message's wording, which errors count as recoverable, and the default folders taken
 * from the environment.
 */
#include "common/log/fatal_error.h"
#include "support/test_times.h"

#include "common/base/brand.h"
#include "common/base/errors.h"
#include "platform/os_info.h"
#include "support/qt_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::kNow;
using test::kSecond;

// An error of our own whose type name cannot be produced.
class UnnameableError : public Error {
public:
    using Error::Error;
    QString typeName() const override { throw std::runtime_error("no name"); }
};

// Has the layout of a written record but no line break at the end, so callers join records
// themselves. Only the time and the id vary.
QString errorRecord(int64_t time, const QString& id) {
    return QStringList{"=== UNCAUGHT APPLICATION ERROR ===",
                       "id: " + id,
                       "time_utc: " + formatIsoUtcMicros(time),
                       "source: s",
                       "platform: linux",
                       "platform_version: v",
                       "error_type: E",
                       "error:",
                       "text",
                       "stack:",
                       "trace",
                       "=== END ERROR ==="}
        .join(u'\n');
}

class Reporter : public testing::Test {
protected:
    void SetUp() override {
        // The brand is shared by the whole process. It is saved here and restored in TearDown so
        // that tests running later do not see "Test Client".
        m_previousBrand = brandValues();
        BrandValues brand;
        brand.displayName = QStringLiteral("Test Client");
        setBrandValues(brand);
    }
    void TearDown() override { setBrandValues(m_previousBrand); }

    QString logPath() const { return m_dir.path() + QStringLiteral("/application-errors.log"); }
    // A log that was never written also gives an empty string.
    QString fileText() const {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    BrandValues m_previousBrand;
    QTemporaryDir m_dir;
    // Initialised from m_dir, so it must be declared after it.
    QStringList m_directories{m_dir.path()};
    int64_t m_now = kNow;
    QList<std::pair<QString, QString>> m_shown;
    // The callbacks read the members at each call, so a test can change the folders or the time
    // after the reporter has been built.
    FatalErrorReporter m_reporter{[this] { return m_directories; },
                                  [this](const QString& title, const QString& message) {
                                      m_shown.append({title, message});
                                  },
                                  [this] { return m_now; }};
};

TEST_F(Reporter, RecordsARedactedReport) {
    const FatalErrorReport report = m_reporter.record(
        std::make_exception_ptr(StateError("login failed password=hunter2")),
        QStringLiteral("at /home/alice/app\nat main"), QStringLiteral("application-startup"));

    EXPECT_EQ(report.errorType, "StateError");
    EXPECT_EQ(report.errorText, "StateError: login failed password=[REDACTED]");
    EXPECT_EQ(report.stackText, "at /home/[USER]/app\nat main");
    EXPECT_EQ(report.source, "application-startup");
    EXPECT_EQ(report.logPath, logPath());
    // The id is the time in microseconds in base 36, a hyphen, and up to eight hexadecimal digits.
    const QRegularExpression idShape(QStringLiteral("^([0-9a-z]+)-([0-9a-f]{1,8})$"));
    const QRegularExpressionMatch id = idShape.match(report.id);
    ASSERT_TRUE(id.hasMatch()) << report.id.toStdString();
    // Reading the first part back in base 36 must give the clock's exact value, so an id alone
    // tells when the error happened.
    EXPECT_EQ(id.captured(1).toLongLong(nullptr, 36), kNow);
    EXPECT_FALSE(id.captured(2).startsWith(u'0'));

    // Asked at run time because it depends on the machine; an empty answer is written as
    // "unknown".
    const QString osVersion = platform::osVersionText();
    const QStringList expected{"=== UNCAUGHT APPLICATION ERROR ===",
                               "id: " + report.id,
                               "time_utc: 2024-05-01T08:30:12.345678Z",
                               "source: application-startup",
                               "platform: linux",
                               "platform_version: " + (osVersion.isEmpty() ? "unknown" : osVersion),
                               "error_type: StateError",
                               "error:",
                               "StateError: login failed password=[REDACTED]",
                               "stack:",
                               "at /home/[USER]/app",
                               "at main",
                               "=== END ERROR ===",
                               ""};
    // The empty last element of the list becomes a final line break when joined, so the next
    // record starts on a line of its own.
    EXPECT_EQ(fileText(), expected.join(u'\n'));
}

TEST_F(Reporter, FallsBackWhenTextsCannotBeProduced) {
    // An int has a type name but no text. When the type name itself throws, the error text falls
    // back as well, so the "x" is not used. A null pointer is accepted like any other error, and a
    // missing stack gets its own wording.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString type;
    } cases[] = {
        {"not a standard exception", std::make_exception_ptr(42), "int"},
        {"type name throws", std::make_exception_ptr(UnnameableError("x")), "UnknownError"},
        {"no error at all", nullptr, "UnknownError"},
    };
    for (const auto& c : cases) {
        const FatalErrorReport report = m_reporter.record(c.error, std::nullopt, "s");
        EXPECT_EQ(report.errorType, c.type) << c.name;
        EXPECT_EQ(report.errorText, "The error's text cannot be read") << c.name;
        EXPECT_EQ(report.stackText, "The call stack cannot be read") << c.name;
    }
}

TEST_F(Reporter, WritesToTheFirstDirectoryThatTakesTheRecord) {
    // A plain file where a folder would be needed: nothing can be created below it, whoever runs
    // the test.
    QFile blocker(m_dir.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString good = m_dir.path() + QStringLiteral("/nested/good");
    // The blank entry and the path below the file are passed over. The nested folder does not
    // exist yet and is created. The last folder would work too, but must stay untouched once the
    // third has taken the record.
    m_directories = {QStringLiteral("  "), blocker.fileName() + QStringLiteral("/sub"), good,
                     m_dir.path()};
    const FatalErrorReport report =
        m_reporter.record(std::make_exception_ptr(std::runtime_error("boom")), "trace", "s");
    EXPECT_EQ(report.logPath, good + QStringLiteral("/application-errors.log"));
    EXPECT_EQ(report.errorType, "std::runtime_error");
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(Reporter, WithoutAWritableDirectoryTheReportHasNoLogPath) {
    // Here even asking for the folders throws. The report must still come back complete, only
    // without a log path, and the message then asks the user to note the id.
    FatalErrorReporter failing([]() -> QStringList { throw std::runtime_error("no dirs"); }, {},
                               [] { return kNow; });
    const FatalErrorReport report =
        failing.record(std::make_exception_ptr(std::runtime_error("boom")), "trace", "s");
    EXPECT_EQ(report.logPath, std::nullopt);
    EXPECT_TRUE(FatalErrorReporter::buildFatalErrorUserMessage(report).contains(
        "The diagnostic log cannot be written right now. Please note the error ID."));
}

TEST_F(Reporter, KeepsOnlyTheRecordsOfTheLastFiveMinutes) {
    QFile file(logPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString recent = errorRecord(kNow - 60 * kSecond, "recent");
    // A complete record whose time cannot be read. Its age is unknown, so it is dropped and not
    // kept.
    QString badTime = errorRecord(kNow, "bad");
    badTime.replace(formatIsoUtcMicros(kNow), QStringLiteral("not-a-time"));
    file.write((QStringList{"stray line", errorRecord(kNow - 600 * kSecond, "old"), "between",
                            recent, badTime, ""}
                    .join(u'\n'))
                   .toUtf8());
    file.close();

    // Appending is what triggers the pruning. Of the old content only "recent" is left, followed
    // directly by the new record; stray lines before and between the records go too.
    const FatalErrorReport report = m_reporter.record(CaughtError{"E", "t"}, "st", "s");
    const QString text = fileText();
    EXPECT_TRUE(text.startsWith(recent + u'\n' +
                                "=== UNCAUGHT APPLICATION ERROR ===\nid: " + report.id + u'\n'))
        << text.toStdString();
    EXPECT_FALSE(text.contains("old"));
    EXPECT_FALSE(text.contains("stray"));
    // The label is part of the search because the letters "bad" alone could turn up by chance in
    // the hexadecimal half of the new id.
    EXPECT_FALSE(text.contains("id: bad"));
}

TEST(FatalErrorRetention, ARecordExactlyFiveMinutesOldStays) {
    // The limit is inclusive: 300 seconds stay and 301 go. The line break between the two records
    // goes with the dropped one.
    const QString edge = errorRecord(kNow - 300 * kSecond, "edge");
    EXPECT_EQ(
        retainRecentFatalErrors(errorRecord(kNow - 301 * kSecond, "gone") + u'\n' + edge, kNow),
        edge);
    EXPECT_EQ(retainRecentFatalErrors(u"", kNow), "");
}

TEST_F(Reporter, PresentsTheSameErrorOnceInFiveSeconds) {
    const FatalErrorReport first = m_reporter.record(CaughtError{"E", "text"}, "stack one", "s");
    // Gets an id and a stack of its own, so the later checks show that neither decides whether two
    // errors are the same.
    const FatalErrorReport sameButStack =
        m_reporter.record(CaughtError{"E", "text"}, "stack two", "s");
    const FatalErrorReport other = m_reporter.record(CaughtError{"E", "other"}, "stack", "s");

    m_reporter.present(first);
    // One second after the first display, both the same report and its twin with another stack are
    // held back.
    m_now += kSecond;
    m_reporter.present(first);
    m_reporter.present(sameButStack);
    EXPECT_EQ(m_shown.size(), 1);
    // Six seconds after the display the error may be shown again.
    m_now += 5 * kSecond;
    m_reporter.present(sameButStack);
    EXPECT_EQ(m_shown.size(), 2);
    // A different error is shown at once, though another was displayed at this very moment: the
    // pause applies to each error and not to the dialog as a whole.
    m_reporter.present(other);
    EXPECT_EQ(m_shown.size(), 3);

    EXPECT_EQ(m_shown.front().first, "Test Client - Runtime error");
    EXPECT_EQ(m_shown.front().second, FatalErrorReporter::buildFatalErrorUserMessage(first));
}

TEST_F(Reporter, AFailingPresenterIsIgnored) {
    // Reporting an error must not raise a new one, so present swallows what the presenter throws,
    // even for an empty report.
    FatalErrorReporter reporter(
        [this] { return m_directories; },
        [](const QString&, const QString&) { throw std::runtime_error("no display"); });
    EXPECT_NO_THROW(reporter.present(FatalErrorReport{}));
}

TEST(FatalErrorMessage, NamesTheIdAndTheLog) {
    FatalErrorReport report;
    report.id = QStringLiteral("abc-1f");
    report.logPath = QStringLiteral("/x/application-errors.log");
    EXPECT_EQ(FatalErrorReporter::buildFatalErrorUserMessage(report),
              "The client ran into an error and was kept from closing.\n"
              "Error ID: abc-1f\n"
              "\n"
              "Diagnostic log: /x/application-errors.log\n"
              "Please close and reopen the client. If the problem persists, send the diagnostic "
              "log to support.");
}

// The client installs the texts of the user's language; the dialog and a record's unreadable
// parts take them at each report.
TEST(FatalErrorMessage, SpeaksTheInstalledLanguage) {
    // The installed texts are global. The destructor removes them however the test ends; otherwise
    // later tests would compare against the wrong language.
    struct Uninstall {
        ~Uninstall() { setFatalErrorTexts({}); }
    } uninstall;
    // What is installed is a function and not a finished set of texts, so a change of language
    // takes effect at the next report. Each %1 is replaced by the id or the path.
    setFatalErrorTexts([] {
        FatalErrorTexts t;
        t.crashed = QStringLiteral("Сбой.");
        t.errorId = QStringLiteral("Номер: %1");
        t.logPath = QStringLiteral("Журнал: %1");
        t.advice = QStringLiteral("Перезапустите.");
        t.unreadableStack = QStringLiteral("Стек не читается");
        return t;
    });
    FatalErrorReport report;
    report.id = QStringLiteral("abc-1f");
    report.logPath = QStringLiteral("/x/e.log");
    EXPECT_EQ(FatalErrorReporter::buildFatalErrorUserMessage(report),
              QStringLiteral("Сбой.\nНомер: abc-1f\n\nЖурнал: /x/e.log\nПерезапустите."));
    // With no folders and no presenter, the reporter only builds the report, which is all that is
    // needed to see the stack's fallback text.
    FatalErrorReporter reporter([] { return QStringList(); }, {}, [] { return kNow; });
    EXPECT_EQ(reporter.record(std::make_exception_ptr(std::runtime_error("x")), std::nullopt, "s")
                  .stackText,
              QStringLiteral("Стек не читается"));
}

TEST(FatalErrorRecoverability, UiFrameworkAndDispatcherErrors) {
    // An error from the UI framework is recoverable whatever its text, even with none. From the
    // platform dispatcher the text decides: the null check and the _TypeError pass, a StateError
    // or no text does not. The same null check text during startup is not recoverable, so the
    // source counts as well.
    const struct {
        std::optional<QString> text;
        QString source;
        bool recoverable;
    } cases[] = {
        {"anything", FatalErrorReporter::kUiFrameworkSource, true},
        {std::nullopt, FatalErrorReporter::kUiFrameworkSource, true},
        {"Null check operator used on a null value", "platform-dispatcher", true},
        {"type '_TypeError' in cast", "platform-dispatcher", true},
        {"Null check operator used on a null value", "application-startup", false},
        {"StateError: broken", "platform-dispatcher", false},
        {std::nullopt, "platform-dispatcher", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            FatalErrorReporter::isRecoverableUiFrameworkError(CaughtError{"E", c.text}, c.source),
            c.recoverable)
            << c.text.value_or("(none)").toStdString() << " from " << c.source.toStdString();
    }
}

// Saves and restores the environment around each test, since it is shared by the whole process.
class DiagnosticDirectories : public Reporter {
protected:
    void SetUp() override {
        Reporter::SetUp();
        for (const char* name : kVariables) {
            // qgetenv gives an empty value both for a variable that is empty and for one that is
            // not set, so the difference is recorded separately.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
    }
    void TearDown() override {
        for (const auto& [name, value, set] : m_saved) {
            // A variable that was not set must be removed again, because leaving it empty would be
            // a different state.
            set ? qputenv(name, value) : qunsetenv(name);
        }
        Reporter::TearDown();
    }
    // A test may change only variables listed here; any other would keep its new value for the
    // tests that follow.
    static constexpr const char* kVariables[] = {"XDG_STATE_HOME", "XDG_DATA_HOME", "TMPDIR",
                                                 "HOME"};
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

TEST_F(DiagnosticDirectories, FollowTheUserRootsThenTheSystemTemp) {
    // The spaces around the path are there on purpose and must be trimmed. In the expected folders
    // the brand's "Test Client" becomes "Test_Client".
    qputenv("XDG_STATE_HOME", " /state ");
    qputenv("XDG_DATA_HOME", "/data");
    // On Unix QDir::tempPath follows TMPDIR, so the last folder lies under /data as well. It
    // remains a separate entry because its name is built differently.
    qputenv("TMPDIR", "/data");
    EXPECT_EQ(FatalErrorReporter::defaultDiagnosticDirectories(),
              (QStringList{"/state/Test_Client/diagnostics", "/data/Test_Client/diagnostics",
                           QDir::tempPath() + "/Test_Client-diagnostics"}));
}

TEST_F(DiagnosticDirectories, WithoutALocalStateRootTheDataRootComesFirst) {
    qunsetenv("XDG_STATE_HOME");
    // HOME has to go too, because the usual default of the state folder lies below it.
    qunsetenv("HOME");
    qunsetenv("TMPDIR");
    qputenv("XDG_DATA_HOME", "/data");
    EXPECT_EQ(FatalErrorReporter::defaultDiagnosticDirectories(),
              (QStringList{"/data/Test_Client/diagnostics",
                           QDir::tempPath() + "/Test_Client-diagnostics"}));
}

} // namespace
} // namespace app
