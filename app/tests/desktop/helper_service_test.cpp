/*
 * Tests how the elevated helper is installed and its state checked, with fakes for the service
 * manager and the prompt. HelperService has the fake control run the helper with a result file and
 * a token file, then judges by the file's text, the reported service state and a ping. For an OK
 * result the fixture starts the real hub process, so that ping is a true exchange. Timers are
 * manual and move through drive() or by hand, while sockets and processes still need the real
 * event loop.
 */
#include "core/helper_hub_client.h"
#include "desktop/helper_service.h"
#include "desktop_fakes.h"
#include "support/async.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace app {
namespace {

using namespace std::chrono_literals;

// The hub client is given this hex SHA-256 of the built core with its port and token. A file that
// cannot be opened is recorded as a failure, and the digest is then that of empty data.
QString builtCoreDigest() {
    QFile file(QStringLiteral(CORE_BINARY));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

class FakeRun final : public platform::ElevatedRun {
public:
    bool refusedFlag = false;
    bool refused() const override { return refusedFlag; }
};

// The service manager of a machine where the elevated helper does what the test chose: write a
// result (and, for "OK", start the real helper hub as the installed service), write nothing, or
// never start because the prompt was refused.
class FakeServiceControl final : public platform::ServiceControl {
public:
    enum class Outcome { writeResult, writeNothing, refuse, cannotStart };
    Outcome outcome = Outcome::writeResult;
    // The blanks and the line break show that the service trims the text before judging it.
    QString result = QStringLiteral("  OK\n");
    platform::ServiceQuery state;
    bool failQueries = false;
    std::function<void()> startHub;

    QStringList arguments;
    int runs = 0;
    int queries = 0;
    // Permission bits at the moment of the elevated run; zero means none were recorded.
    unsigned resultDirMode = 0;
    unsigned tokenFileMode = 0;

    platform::ServiceQuery query(const QString& name) override {
        EXPECT_EQ(name, "LumeriHelper");
        ++queries;
        if (failQueries) {
            throw platform::ServiceControlError("systemctl could not be started");
        }
        return state;
    }

    std::shared_ptr<platform::ElevatedRun> runElevated(const QString& program,
                                                       const QStringList& args) override {
        ++runs;
        EXPECT_EQ(program, "/opt/lumeri/helper");
        arguments = args;
        // A null run means that nothing could be started. The service must treat it like a refused
        // prompt.
        if (outcome == Outcome::cannotStart) {
            return nullptr;
        }
        auto run = std::make_shared<FakeRun>();
        if (outcome == Outcome::refuse) {
            run->refusedFlag = true;
        } else if (outcome == Outcome::writeResult) {
            // The arguments are install, --result-file, a path, --token-file and a path, so the
            // two paths sit at 2 and 4.
            const QString path = args.value(2);
            struct stat info {};
            ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &info);
            resultDirMode = info.st_mode & 0777;
            // Taken before startHub(), which asks for the token itself and could otherwise hide a
            // file the service had not yet written.
            tokenFileMode = ::stat(QFile::encodeName(args.value(4)).constData(), &info) == 0
                                ? info.st_mode & 0777
                                : 0;
            // The hub answers and the state is active before the result file appears, so a service
            // that acts on OK at once finds a working installation.
            if (result.trimmed().startsWith("OK") && startHub) {
                startHub();
                state = {true, true};
            }
            test::put(path, result.toUtf8());
        }
        return run;
    }
};

struct HelperServiceFixture : ::testing::Test {
    QTemporaryDir temp;
    test::ManualTimerSource timers;
    FakeServiceControl control;
    // Port 0 picks a free port, and the end of the lambda releases it for the hub that is started
    // later.
    quint16 port = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    QString tokenFile = temp.filePath("helper.token");
    std::shared_ptr<HelperHubClient> hub;
    QProcess helper;
    // Each reading moves this clock on by one microsecond, so no two are equal and none depends on
    // real time.
    int64_t micros = 1'700'000'000'000'000;
    // Declared last, so it is destroyed before the objects it uses. The ping callback looks at hub
    // on each call and answers false until startHub() has filled it.
    HelperService service{
        control,
        {QStringLiteral("LumeriHelper"), port, QStringLiteral("/opt/lumeri/helper"), temp.path(),
         tokenFile, [this]() -> QCoro::Task<bool> { return hub ? hub->ping() : falseTask(); },
         [this] { return micros++; }},
        timers};

    static QCoro::Task<bool> falseTask() { co_return false; }

    HelperServiceFixture() {
        control.startHub = [this] { startHub(); };
    }
    ~HelperServiceFixture() override {
        // The client goes before the process it talks to, and the wait lets that process end
        // before temp deletes its directory.
        hub.reset();
        if (helper.state() != QProcess::NotRunning) {
            helper.terminate();
            helper.waitForFinished(15000);
        }
    }

    // The installed service: the real helper hub on the port, with the secret the installation
    // took from the client's token file.
    void startHub() {
        const QString token = loadOrCreateHelperToken(tokenFile);
        test::put(temp.filePath("hub/hub-token"), token.toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HELPER_TEST_PORT", QString::number(port));
        environment.insert("HELPER_TEST_DIR", temp.filePath("hub"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(HELPER_BINARY), {});
        // A failed ASSERT ends startHub() but not the test: the fake goes on and still writes its
        // result.
        ASSERT_TRUE(helper.waitForStarted());
        hub = std::make_shared<HelperHubClient>(
            HelperHubClient::Settings{port, builtCoreDigest(), token});
        // A started process may not be listening yet, so the ping is repeated until it is
        // answered.
        ASSERT_TRUE(test::spinUntil([&] { return test::await(hub->ping()); }));
    }

    // Runs the task, moving the clock 250 ms at a time, until it ends.
    template <class T>
    T drive(QCoro::Task<T> task, std::chrono::milliseconds limit = 60s) {
        std::optional<T> result;
        std::exception_ptr failure;
        // The state comes in as parameters because those are kept in the coroutine's frame, while
        // captures would live in the lambda object.
        auto run = [](QCoro::Task<T> t, std::optional<T>* out,
                      std::exception_ptr* error) -> QCoro::Task<void> {
            try {
                out->emplace(co_await std::move(t));
            } catch (...) {
                *error = std::current_exception();
            }
        };
        auto runner = run(std::move(task), &result, &failure);
        // The limit counts manual time. With 60 s the loop makes 241 rounds, at 0 to 60,000 ms,
        // before it records a failure.
        for (auto passed = 0ms; !result && !failure; passed += 250ms) {
            if (passed > limit) {
                ADD_FAILURE() << "still running after " << limit.count() << " ms";
                break;
            }
            // The condition is never true, so this runs the event loop for 5 ms of real time and
            // lets sockets and processes make progress.
            test::spinUntil([] { return false; }, 5ms);
            if (!result && !failure) {
                timers.advance(250ms);
            }
        }
        // Rethrowing lets EXPECT_THROW around drive() see the task's own exception.
        if (failure) {
            std::rethrow_exception(failure);
        }
        // After a timeout the caller gets a default value, such as false, besides the recorded
        // failure.
        return result.value_or(T{});
    }

    // Looks for result file names alone, hidden ones included; the token file and the hub
    // directory also live here and may stay.
    bool tempIsEmpty() {
        return QDir(temp.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .filter("varnel-helper")
            .isEmpty();
    }
};

TEST_F(HelperServiceFixture, AnOkResultInstallsAndTwoCallersShareOnePrompt) {
    // Both calls are made before any timer moves, so the second joins the registration in progress
    // instead of prompting again.
    auto first = service.registerService();
    auto second = service.registerService();
    EXPECT_TRUE(drive(std::move(first)));
    EXPECT_TRUE(drive(std::move(second)));
    EXPECT_EQ(control.runs, 1);
    ASSERT_EQ(control.arguments.size(), 5);
    EXPECT_EQ(control.arguments[0], "install");
    EXPECT_EQ(control.arguments[1], "--result-file");
    EXPECT_TRUE(control.arguments[2].startsWith(temp.path() + "/varnel-helper-"));
    EXPECT_TRUE(control.arguments[2].endsWith(".result"));
    EXPECT_EQ(control.arguments.mid(3), (QStringList{"--token-file", tokenFile}));
    EXPECT_EQ(control.resultDirMode, 0700u);
    EXPECT_EQ(control.tokenFileMode, 0600u);
    EXPECT_TRUE(tempIsEmpty());

    // Now it runs and answers as this build's helper: nothing to do, no prompt.
    EXPECT_EQ(drive(service.checkService()), WindowsHelperServiceStatus::running);
    EXPECT_EQ(drive(service.authorizeCore()), AuthorizeCode::none);
    EXPECT_EQ(control.runs, 1);
}

TEST_F(HelperServiceFixture, AnErrorChainIsLoggedAndFails) {
    control.result = "ERROR\nthe service could not be created\ncaused by: access denied\n";
    EXPECT_EQ(drive(service.authorizeCore()), AuthorizeCode::error);
    EXPECT_TRUE(test::logged("TUN helper installation failed: ERROR\nthe service could not be "
                             "created\ncaused by: access denied"));
    EXPECT_FALSE(test::logged("Windows"));
    EXPECT_TRUE(tempIsEmpty());
}

TEST_F(HelperServiceFixture, ARefusedPromptFailsAtOnce) {
    for (const auto outcome :
         {FakeServiceControl::Outcome::refuse, FakeServiceControl::Outcome::cannotStart}) {
        control.outcome = outcome;
        auto registration = service.registerService();
        std::optional<bool> result;
        auto wait = [](QCoro::Task<bool> t, std::optional<bool>* out) -> QCoro::Task<void> {
            out->emplace(co_await std::move(t));
        }(std::move(registration), &result);
        // No timer is advanced, so the task can end in time just by noticing the refusal. drive()
        // would move the clock and hide a delay.
        test::spinUntil([&] { return result.has_value(); }, 2s);
        EXPECT_EQ(result, false);
        EXPECT_EQ(timers.pendingCount(), 0u);
        EXPECT_TRUE(tempIsEmpty());
    }
    EXPECT_TRUE(test::logged("TUN helper installation needs administrator rights, which were "
                             "refused or could not be asked for"));
    EXPECT_FALSE(test::logged("Windows"));
}

TEST_F(HelperServiceFixture, WithoutAFileItGivesUpAfter45SecondsAndALateFileGoesNextTime) {
    control.outcome = FakeServiceControl::Outcome::writeNothing;
    auto registration = service.registerService();
    std::optional<bool> result;
    auto wait = [](QCoro::Task<bool> t, std::optional<bool>* out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(t));
    }(std::move(registration), &result);
    // At 44,999 ms the task must still be waiting; the single millisecond added below completes
    // the 45 seconds.
    timers.advance(HelperService::kResultWait - 1ms);
    test::spinUntil([&] { return result.has_value(); }, 50ms);
    EXPECT_FALSE(result);
    timers.advance(1ms);
    ASSERT_TRUE(test::spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
    EXPECT_TRUE(test::logged("timed out waiting for the elevated process"));
    EXPECT_TRUE(tempIsEmpty());

    // The elevated helper writes after all: read by no one, removed by the next registration.
    const QString late = control.arguments.value(2);
    test::put(late, "  OK\n");
    control.outcome = FakeServiceControl::Outcome::refuse;
    // The refusal ends this call, yet the old file must be gone, so clean-up does not depend on a
    // successful installation.
    EXPECT_FALSE(drive(service.registerService()));
    EXPECT_FALSE(QFile::exists(late));
    EXPECT_TRUE(tempIsEmpty());
}

TEST_F(HelperServiceFixture, StatesAndAFailingServiceManager) {
    // The first value of the state says installed, the second active. Neither gives none,
    // installed alone gives presence, and active counts as running once the ping is answered.
    EXPECT_EQ(drive(service.checkService()), WindowsHelperServiceStatus::none);
    control.state = {true, false};
    EXPECT_EQ(drive(service.checkService()), WindowsHelperServiceStatus::presence);
    // Active, but nothing answers as this build's helper.
    control.state = {true, true};
    EXPECT_EQ(drive(service.checkService()), WindowsHelperServiceStatus::presence);

    // The manager fails while the installation is verified: the error reaches the caller, the
    // result file is gone, and the next call prompts again.
    control.startHub = [this] { control.failQueries = true; };
    // The replaced startHub launches nothing. It makes queries fail from the moment the elevated
    // helper has run, so the error comes after the prompt.
    control.state = {};
    EXPECT_THROW(drive(service.registerService()), platform::ServiceControlError);
    EXPECT_TRUE(tempIsEmpty());
    control.failQueries = false;
    control.outcome = FakeServiceControl::Outcome::refuse;
    EXPECT_FALSE(drive(service.registerService()));
    // One run failed with the exception and one was refused: the failed registration is not kept
    // for later callers to share.
    EXPECT_EQ(control.runs, 2);
}

TEST(SystemVersion, TheKernelsMajorNumberElseTen) {
    // The number before the first dot counts, so 6.1.0-18-amd64 gives 6. Text without a leading
    // number falls back to 10 and is logged.
    EXPECT_EQ(systemVersion("6.1.0-18-amd64"), 6);
    EXPECT_EQ(systemVersion("5"), 5);
    EXPECT_EQ(systemVersion(""), 10);
    EXPECT_EQ(systemVersion("unknown"), 10);
    EXPECT_TRUE(test::logged("using the compatibility fallback"));
}

TEST(SystemctlShow, TheServiceStateReadsFromItsTwoProperties) {
    using platform::parseSystemctlShow;
    // Loaded means installed and active means running. Each property is found by its name, so the
    // lines may come in either order, and empty output means neither.
    EXPECT_EQ(parseSystemctlShow("LoadState=not-found\nActiveState=inactive\n"),
              (platform::ServiceQuery{false, false}));
    EXPECT_EQ(parseSystemctlShow("LoadState=loaded\nActiveState=inactive\n"),
              (platform::ServiceQuery{true, false}));
    EXPECT_EQ(parseSystemctlShow("ActiveState=active\nLoadState=loaded\n"),
              (platform::ServiceQuery{true, true}));
    EXPECT_EQ(parseSystemctlShow(""), (platform::ServiceQuery{false, false}));
}

} // namespace
} // namespace app
