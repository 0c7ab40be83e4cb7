/*
 * Exercises the exit, close, visibility and wipe paths of two controller actions against recording
 * or blocking doubles, then checks which files, secrets and calls are left. Both fixtures hand the
 * settings owner the same Preferences object that the tests read back, so a save made on the way
 * out can be seen. The end of the process is normally replaced by counters; the two death tests
 * undo that in a child process, which answers only through its exit code and its files. Save
 * delays are driven by advancing timers by hand, while work on other threads is awaited in real
 * time with runUntil.
 */
#include "action_fixture.h"
#include "common/async/background.h"
#include "common/log/diagnostics_log_file.h"
#include "common/storage/preferences.h"
#include "controller/dav_password.h"
#include "controller/settings_owner.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "core/proxy/proxy.h"
#include "core/runtime_config/landing_proxy.h"
#include "hosted/site/hosted_config_runtime.h"
#include "models/services.h"
#include "platform/secret_store.h"
#include "platform/system_proxy.h"
#include "providers/config/settings.h"
#include "providers/database/overwrite_lists.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace app::test {
namespace {

// Restoring the user's proxy leaves a mark the parent process can see.
class MarkingProxyPlatform : public ProxyPlatform {
public:
    explicit MarkingProxyPlatform(QString mark)
        : m_mark(std::move(mark)) {}
    QCoro::Task<std::optional<bool>> startProxy(int, QStringList) override { co_return true; }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        // The mark is a file because the exit test's child shares no memory with its parent; a
        // counter raised here would be lost with the child.
        put(m_mark, "restored");
        co_return true;
    }
    QCoro::Task<QString> actualSystemProxy() override { co_return QString(); }

private:
    QString m_mark;
};

// The window and tray as lines of a list.
class RecordingWindowControl : public SystemWindowControl {
public:
    void destroyTray() override { calls << "tray"; }
    void updateTray() override { calls << "tray menu"; }
    // Finishes without suspending, so the entry's place in the list is the place of the call among
    // the exit's steps.
    QCoro::Task<void> closeWindow() override {
        calls << "close";
        co_return;
    }
    void showWindow() override { calls << "show"; }
    void hideWindow() override { calls << "hide"; }
    std::optional<bool> isWindowVisible() override { return visible; }
    void back() override { calls << "back"; }

    QStringList calls;
    // Left unset, it stands for a window system that cannot tell whether the window is shown.
    std::optional<bool> visible;
};

// Gives the system action a recorded window, a preferences file of the test's own and a counted
// process end, so that a whole exit can run inside the test program.
class SystemActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        m_preferences = std::make_unique<Preferences>([this] { return at("prefs.json"); });
        action = container().read(systemActionProvider);
        // The exit saves through the settings owner, not through a store of its own; with this
        // store in place the tests can read the result through m_preferences.
        container()
            .read(settingsOwnerProvider)
            ->setPartsForTesting({.preferences = m_preferences.get()});
        // handleExit would otherwise end the test program itself. Counting both ways out also lets
        // a test tell the orderly end from the forced one.
        action->setProcessEndForTesting({.exitNormally = [this] { ++exits; },
                                         .terminate = [this] { ++terminations; },
                                         .flushDiagnostics = [] {}});
        action->setLocalIpAddressForTesting([] { return QStringLiteral("192.0.2.7"); });
        setSystemWindowControl(m_window);
    }
    void TearDown() override {
        // The control was registered outside the fixture, so it is taken back before the rest is
        // torn down; otherwise the next user would still reach this test's window.
        setSystemWindowControl({});
        ActionFixture::TearDown();
    }

    // The diagnostics log's text from offset on.
    static QString diagnosticsFrom(qint64 offset) {
        // With an offset of 500, a file now 700 bytes long gives its last 200 bytes, and one cut
        // down to 300 is read from its start. A file that cannot be opened gives an empty text, so
        // a search in it simply fails.
        QFile file(DiagnosticsLogFile(DiagnosticsLogFile::defaultBases()).path());
        // A file cut at its cap keeps its end: what was written since lies in what is left.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size() < offset ? 0 : offset)) {
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }
    static qint64 diagnosticsSize() {
        // A file that does not exist yet has size 0, which makes a later diagnosticsFrom read from
        // the beginning.
        return QFileInfo(DiagnosticsLogFile(DiagnosticsLogFile::defaultBases()).path()).size();
    }

    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<RecordingWindowControl> m_window = std::make_shared<RecordingWindowControl>();
    std::shared_ptr<SystemAction> action;
    // Atomic because the end of the process may be asked for from a thread other than the test's:
    // the watchdog runs on its own.
    std::atomic<int> exits = 0;
    std::atomic<int> terminations = 0;
    // Bound to the list inside m_window, so it must stay declared after m_window: members are
    // initialised in the order of declaration. Replacing m_window later would leave this pointing
    // at the old window's list.
    QStringList& calls = m_window->calls;
};

using SystemActionDeathTest = SystemActionTest;

TEST_F(SystemActionDeathTest,
       AnExitWhoseCoreShutdownNeverReturnsEndsWithinThreeSecondsWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again in a fresh fixture: the mark's place is named after the
    // parent process, which the child knows as its parent.
    const auto markFor = [](qint64 pid) {
        // If the parent is process 4242, it looks for app_exit_mark_4242; the child asks for its
        // parent's number, gets 4242 and writes that same file.
        return QDir::tempPath() + QStringLiteral("/app_exit_mark_%1").arg(pid);
    };
    const QString mark = markFor(QCoreApplication::applicationPid());
    // Process numbers are used again, so a mark left by an earlier run could make the later check
    // pass. The child also gets here, but removes only the name made from its own number.
    QFile::remove(mark);
    QElapsedTimer clock;
    clock.start();
    // Inside the block the core's shutdown is made to hang and the counters are dropped, so the
    // end is a real one. The sleep then blocks the thread that would carry on the exit. Code 3 is
    // reached only if nothing ended the process in 60 s, and it fails the expected code 0.
    EXPECT_EXIT(
        {
            startCore();
            proxyPlugin().setPlatform(std::make_shared<MarkingProxyPlatform>(markFor(::getppid())));
            m_handler->hangDestroy = true;
            action->setProcessEndForTesting({});
            runUnawaited(action->handleExit());
            // The UI thread is stuck as well: only the watchdog's own thread can end it.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_LT(clock.elapsed(), 20000); // the child's start-up included; a hang would be 60 s
    // The proxy has to be restored even though the core's shutdown never returned, so the restore
    // cannot be made to wait for that shutdown.
    EXPECT_TRUE(QFile::exists(mark));
    QFile::remove(mark);
}

TEST_F(SystemActionDeathTest,
       AnOrderlyEndWhoseTeardownHangsIsStillEndedByTheWatchdogWithTheLogWrittenOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log is read back from its file: a state root of its own keeps the clears and prunes of
    // tests running beside this one away from it. The child inherits the variable.
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QByteArray previousState = qgetenv("XDG_STATE_HOME");
    // Unset and empty are different states of a variable, and qgetenv gives an empty array for
    // both; this flag lets the guard put back the right one.
    const bool hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const auto restoreState = qScopeGuard(
        [&] { hadState ? qputenv("XDG_STATE_HOME", previousState) : qunsetenv("XDG_STATE_HOME"); });
    // Taken before the child starts, so that the search afterwards covers only what was written
    // during this test.
    const qint64 logged = diagnosticsSize();
    QElapsedTimer clock;
    clock.start();
    // Here the orderly end is reached but does nothing, which leaves the process running. Unlike
    // the test before, the event loop keeps turning, so the exit's own steps can finish and only
    // the last one is missing.
    EXPECT_EXIT(
        {
            startCore();
            // The event loop's end was asked for, and what follows it never finishes.
            action->setProcessEndForTesting({.exitNormally = [] {}});
            runUnawaited(action->handleExit());
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 60000) {
                // Turns the loop in slices of at most 50 ms, so that the unawaited exit can move
                // on while the 60 s limit is still checked.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_LT(clock.elapsed(), 20000);
    // The parent reads this from the file, so the line must have left the child's memory before
    // the process ended.
    EXPECT_TRUE(diagnosticsFrom(logged).contains(
        QStringLiteral("The exit did not end the client within 3 s; ending it now")));
}

TEST_F(SystemActionTest, AnOrderlyExitRunsItsStepsOnceAndEndsOnce) {
    startCore();
    auto platform = std::make_shared<MarkingProxyPlatform>(at("mark"));
    proxyPlugin().setPlatform(platform);
    await(action->handleExit());
    proxyPlugin().setPlatform(nullptr);
    // Comparing the whole list checks order and number together: the tray goes before the window,
    // and a step run twice would add an entry.
    EXPECT_EQ(calls, (QStringList{"tray", "close"}));
    EXPECT_TRUE(QFile::exists(at("mark")));
    EXPECT_EQ(exits.load(), 1);
    EXPECT_TRUE(logged("exit"));
    m_service.reset(); // destroyed by the exit
}

// A keyring whose calls wait until released: a prompt nobody answers.
class UnansweredKeyring : public platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString&) override {
        // Blocks the calling worker until release, then answers that there is no value.
        wait();
        return std::nullopt;
    }
    void write(const QString&, const QString&) override { wait(); }
    void remove(const QString&) override { wait(); }
    void release() {
        {
            // The flag is set under the mutex, so a waiter cannot check it and fall asleep between
            // the change and the notification. It is never reset: calls made after the release
            // return at once.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

    // Counts the calls that have arrived and never goes down, so it does not tell how many are
    // still blocked.
    std::atomic<int> waiting = 0;

private:
    void wait() {
        // Raised before blocking, so the test can learn that a worker is taken up.
        ++waiting;
        std::unique_lock lock(m_mutex);
        // The condition covers wake-ups without cause as well as a release that came before the
        // wait began.
        m_wake.wait(lock, [this] { return m_released; });
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

// On two processors the shared pool has two workers. Two calls wait on a keyring prompt that
// nobody answers, each holding one, when the user quits: the exit still runs in order. The
// calls end, the user's proxy comes back (its restore runs on a worker) and the process ends
// through the orderly end, well before the watchdog.
TEST_F(SystemActionTest, OnTwoProcessorsAQuitWhileKeyringCallsWaitRunsInOrder) {
    startCore();
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    // Fixed at two, so that the two keyring calls fill the pool whatever machine runs the test.
    pool.setMaxThreadCount(2);
    auto keyring = std::make_shared<UnansweredKeyring>();
    const auto restore = qScopeGuard([&] {
        // The release has to come first: waitForDone would never return while workers are held by
        // the keyring. The pool gets its former size back only once it is idle, and all this also
        // happens when an assertion leaves the test early.
        keyring->release();
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
        proxyPlugin().setPlatform(nullptr);
    });
    // Two stores, as the client's key and credential stores are: one store's calls queue.
    platform::PlatformSecureValueStorage keys(at("secrets"), at("keys"), keyring);
    platform::PlatformSecureValueStorage credentials(at("secrets"), at("keys"), keyring);
    auto readKey = [&keys] { return keys.read(QStringLiteral("key")); };
    auto readCredential = [&credentials] { return credentials.read(QStringLiteral("user")); };
    auto first = runInBackground(readKey);
    auto second = runInBackground(readCredential);
    // The quit must not begin before both workers are held; with one still free, the proxy's
    // restore could run there and the test would prove nothing.
    ASSERT_TRUE(runUntil([&] { return keyring->waiting == 2; }));

    const QString rc = at("kioslaverc");
    put(rc, "[Proxy Settings]\nProxyType=0\n");
    auto system = std::make_shared<platform::DesktopSystemProxy>(
        at("proxy.guard"), platform::makeKdeProxyBackend(rc), nullptr);
    // Started before the quit so that the exit has a change to undo. The settings file must end
    // with the text it had before this call.
    ASSERT_TRUE(system->start(7890, {}));
    proxyPlugin().setPlatform(std::make_shared<SystemProxyPlatform>(system));
    // Kept in a variable rather than awaited, because the limit on the next wait is part of the
    // test.
    auto exiting = action->handleExit();
    // The limit of 2.5 s lies below the watchdog's 3 s, so an exit counted by then came from the
    // orderly path; the zero terminations confirm it.
    EXPECT_TRUE(runUntil([&] { return exits == 1; }, std::chrono::milliseconds(2500)));
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(contentOf(rc), "[Proxy Settings]\nProxyType=0\n");
    // The keyring is still unreleased here, since the guard acts only at the end of the test. The
    // calls therefore ended by giving up, not by getting an answer.
    EXPECT_THROW(await(std::move(first)), platform::SecretStoreTimeout);
    EXPECT_THROW(await(std::move(second)), platform::SecretStoreTimeout);
    m_service.reset(); // destroyed by the exit
}

TEST_F(SystemActionTest, AnExitWritesTheSettingsSaveThatIsStillWaitingOutItsDelay) {
    // The changed value is what the test later looks for in the file, which tells this save from
    // one of untouched settings.
    container().notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.disclaimerAccepted = true;
        return props;
    });
    container().read(settingsOwnerProvider)->saveSoon();
    startCore();
    // No timer is advanced in this test, so the pending save cannot fire by itself and whatever is
    // in the file was written by the exit.
    await(action->handleExit());
    const std::optional<Json> saved = await(m_preferences->getConfigMap());
    ASSERT_TRUE(saved.has_value());
    // A missing section or key reads as false, so the check also fails when the file was written
    // without the setting.
    EXPECT_EQ(saved->value("appSettingProps", Json::object()).value("disclaimerAccepted", false),
              true);
    // Written once: the delayed save no longer waits to write it again.
    EXPECT_FALSE(
        container().read(actionDebouncerProvider)->isPending(QStringLiteral("savePreferences")));
    m_service.reset(); // destroyed by the exit
}

TEST_F(SystemActionTest, ClosingHidesWithMinimiseOnExitOrAShortcutAndExitsOtherwise) {
    struct Row {
        bool minimizeOnExit;
        bool mayExit;
        bool exits;
    };
    // Only the last row exits: minimising must be off and the caller must allow an exit. The third
    // row has minimising off too, but comes from a caller that may not exit, so it hides.
    for (const Row row : {Row{true, true, false}, Row{true, false, false}, Row{false, false, false},
                          Row{false, true, true}}) {
        // The window's list and the exit counter live as long as the fixture, so each row starts
        // them afresh.
        calls.clear();
        exits = 0;
        container().notifier(appSettingProvider)->update([row](AppSettingProps s) {
            s.minimizeOnExit = row.minimizeOnExit;
            return s;
        });
        await(action->handleClose(row.mayExit));
        EXPECT_EQ(exits.load(), row.exits ? 1 : 0);
        EXPECT_EQ(calls.contains("back"), !row.exits);
        // Hiding may be the last thing the client does for a long time, so the settings have to be
        // on disk at that point too.
        if (!row.exits) {
            EXPECT_TRUE(await(m_preferences->getConfigMap()).has_value());
        }
    }
}

TEST_F(SystemActionTest, VisibilityTogglesAndAnUnknownAnswerHides) {
    for (const auto& [answer, expected] : std::vector<std::pair<std::optional<bool>, QString>>{
             {true, "hide"}, {std::nullopt, "hide"}, {false, "show"}}) {
        calls.clear();
        m_window->visible = answer;
        action->updateVisible();
        // Compared as a whole list, so a second window call beside the expected one fails as well.
        EXPECT_EQ(calls, QStringList{expected});
    }
}

TEST_F(SystemActionTest, TunToggleFlipsOnlyItsSwitchAndTwiceGivesTheFirstRecordBack) {
    const PatchClashConfig before = container().read(patchClashConfigProvider);
    action->updateTun();
    // The expectation is a full copy with one switch turned, so a toggle that disturbed some other
    // field of the record would show.
    PatchClashConfig flipped = before;
    flipped.tun.enable = !before.tun.enable;
    EXPECT_EQ(container().read(patchClashConfigProvider), flipped);
    action->updateTun();
    EXPECT_EQ(container().read(patchClashConfigProvider), before);
    action->updateSystemProxy();
    // The network settings have not been touched before in this test, so one toggle must take the
    // switch away from its default.
    EXPECT_NE(container().read(networkSettingProvider).systemProxy, NetworkProps().systemProxy);
}

TEST_F(SystemActionTest, TheLocalAddressIsEmptyFor300msBeforeItIsShown) {
    // The state starts with the very address that will be found again; without it, the clearing
    // could not be told from an address never set.
    container().notifier(localIpProvider)->setState(QStringLiteral("192.0.2.7"));
    // The call runs up to its wait before it returns, so the address is already gone on the next
    // line. 299 ms leave it empty, and the one after that completes the 300.
    auto updating = action->updateLocalIp();
    EXPECT_EQ(container().read(localIpProvider), std::nullopt);
    timers().advance(std::chrono::milliseconds(299));
    EXPECT_EQ(container().read(localIpProvider), std::nullopt);
    timers().advance(std::chrono::milliseconds(1));
    await(std::move(updating));
    EXPECT_EQ(container().read(localIpProvider), QStringLiteral("192.0.2.7"));
}

// Adds to the base fixture a running core, file services and a secret store in memory, so that a
// wipe can be followed through everything it has to delete.
class StoreActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        // Files are deleted through the core, whose handler counts and can refuse those calls, so
        // it has to run before the tests begin.
        startCore();
        // These are plain pointers to objects the fixture owns. TearDown resets the services
        // before the base fixture goes, so that no pointer outlives its object.
        modelServices().paths = m_paths.get();
        modelServices().secureFiles = m_files.get();
        m_preferences = std::make_unique<Preferences>([this] { return at("prefs.json"); });
        action = container().read(storeActionProvider);
        // The action and the settings owner share one preferences store and one secret store; with
        // separate ones, a wipe by the first could not be checked against a save by the second.
        action->setPartsForTesting({.preferences = m_preferences.get(),
                                    .secrets = m_secrets,
                                    .exit = [this] { ++exits; }});
        settings = container().read(settingsOwnerProvider);
        settings->setPartsForTesting({.preferences = m_preferences.get(), .secrets = m_secrets});
        setHostedLandingProxyStorage(m_secrets);
    }
    void TearDown() override {
        // The storage, the hosted configuration and the model services are reached through global
        // access, so what a test set there is put back before the next one.
        setHostedLandingProxyStorage({});
        hostedConfig().configure(HostedSiteConfig());
        modelServices() = ModelServices{};
        ActionFixture::TearDown();
    }

    // The data directory with a database, a runtime configuration and profile files.
    void fillData() {
        useProfile(Profile::normal(QStringLiteral("p")));
        // useProfile must come first: the current id is read here to name the profile's file.
        storeProfile(container().read(currentProfileIdProvider).value(), "proxies: []\n");
        put(await(m_paths->configFilePath()), "mode: rule\n");
        const QString providers = await(m_paths->getProvidersDirPath(QStringLiteral("5")));
        QDir().mkpath(providers);
        put(providers + "/list.yaml", "payload: []\n");
        // Even an empty document counts as saved settings, so the wipe has a preferences file to
        // remove.
        await(m_preferences->saveConfig(Json::object()));
    }
    QStringList profilesEntries() {
        // Hidden entries are listed too, so a leftover dot file counts as data not deleted. A
        // directory that is gone gives an empty list, just like one that was emptied.
        return QDir(await(m_paths->profilesPath()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<MemorySecretStore> m_secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<StoreAction> action;
    std::shared_ptr<SettingsOwner> settings;
    int exits = 0;
};

TEST_F(StoreActionTest, TenSavesWithin100msOfEachOtherWriteOnce600msAfterTheLast) {
    // The saves fall at 0, 100 and so on up to 900 ms, and the loop ends at 1000, which is 100
    // after the last. Another 499 makes 599 with nothing written; one more reaches the 600. A
    // delay that did not restart with each save would have written inside the loop.
    for (int i = 0; i < 10; ++i) {
        settings->saveSoon();
        timers().advance(std::chrono::milliseconds(100));
    }
    timers().advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(await(m_preferences->getConfigMap()).has_value());
    timers().advance(std::chrono::milliseconds(1));
    // The timer only starts the write; its completion is waited for in real time.
    EXPECT_TRUE(runUntil([&] { return await(m_preferences->getConfigMap()).has_value(); }));
}

TEST_F(StoreActionTest, TheSettingsOwnerWritesEachChangeOnceItFollowsTheDocument) {
    const auto mixedPort = [this] {
        const std::optional<Json> saved = await(m_preferences->getConfigMap());
        // Gives 0 for a missing file, section or key, a value none of the ports set below can be
        // mistaken for.
        return saved ? saved->value("patchClashConfig", Json::object()).value("mixed-port", 0) : 0;
    };
    const auto setPort = [this](int64_t port) {
        container().notifier(patchClashConfigProvider)->update([port](PatchClashConfig c) {
            c.mixedPort = port;
            return c;
        });
    };
    // Before start-up has it follow the document, a change writes nothing.
    setPort(7891);
    timers().advance(SettingsOwner::kSaveDelay);
    EXPECT_FALSE(await(m_preferences->getConfigMap()).has_value());

    // From here on a change of the document is enough: setPort never asks for a save itself.
    settings->follow();
    setPort(7892);
    timers().advance(SettingsOwner::kSaveDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(await(m_preferences->getConfigMap()).has_value());
    timers().advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(runUntil([&] { return mixedPort() == 7892; }));

    // A save now takes the place of the one still waiting.
    setPort(7893);
    // No timer is advanced after the change to 7893, so the value in the file can only come from
    // this call.
    EXPECT_TRUE(await(settings->saveNow()));
    EXPECT_EQ(mixedPort(), 7893);
    // With nothing pending, the change is not written a second time when the delay would have run
    // out.
    EXPECT_FALSE(
        container().read(actionDebouncerProvider)->isPending(QStringLiteral("savePreferences")));
}

TEST_F(StoreActionTest, ASettingsChangeTheDiskRefusesIsToldOnceAndWrittenByTheNextSave) {
    const QString told = "Not saved: the disk is full. Free some space and try again. Your "
                         "settings change is kept and saved again with your next change";
    // Asks for the save itself, because this test never calls follow.
    const auto change = [this](auto edit) {
        container().notifier(appSettingProvider)->update([edit](AppSettingProps s) {
            edit(s);
            return s;
        });
        settings->saveSoon();
    };
    // What the file holds, as the next start reads it.
    const auto stored = [this](const char* key) {
        // A new Preferences object starts without anything m_preferences may hold in memory, so
        // only the file can answer.
        Preferences next([this] { return at("prefs.json"); });
        const std::optional<Json> saved = await(next.getConfigMap());
        return saved ? saved->value("appSettingProps", Json::object()).value(key, false) : false;
    };
    {
        // The limit holds until the end of this block. Two saves fail under it by different
        // routes: the first when its delay runs out, the second when savePending is called.
        test::FileSizeLimit full(16);
        change([](AppSettingProps& s) { s.disclaimerAccepted = true; });
        timers().advance(SettingsOwner::kSaveDelay);
        ASSERT_TRUE(runUntil([&] { return !m_feedback->notices.empty(); }));
        change([](AppSettingProps& s) { s.minimizeOnExit = true; });
        await(settings->savePending());
    }
    // Two failures but one notice: a disk that stays full must not repeat its message with each
    // change.
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices[0].text, told);
    // A failed write must not leave a partial file, which the next start would try to read.
    EXPECT_FALSE(QFile::exists(at("prefs.json")));
    EXPECT_TRUE(logged("The preferences could not be written: "));

    // Nothing new waits out its delay, yet the failed change is written as the client ends.
    await(settings->savePending());
    // Both refused changes arrive with this one save, since it writes the settings as they now
    // stand and not just the latest edit.
    EXPECT_TRUE(stored("disclaimerAccepted"));
    EXPECT_TRUE(stored("minimizeOnExit"));
    EXPECT_EQ(m_feedback->notices.size(), 1u);

    // Once a save has landed, the next failure is told again.
    {
        test::FileSizeLimit full(16);
        change([](AppSettingProps& s) { s.minimizeOnExit = false; });
        await(settings->savePending());
    }
    EXPECT_EQ(m_feedback->notices.size(), 2u);
    // The change to false was refused, so the file still holds true from the save before: a failed
    // write leaves the last good file as it was.
    EXPECT_TRUE(stored("minimizeOnExit"));
}

TEST_F(StoreActionTest, OnlyUnreferencedFilesAreDeleted) {
    useProfile(Profile::normal(QStringLiteral("kept")));
    const int64_t kept = container().read(currentProfileIdProvider).value();
    storeProfile(kept, "proxies: []\n");
    // Marks the scripts as loaded with none in the list, as opposed to a list that has not arrived
    // yet.
    container().notifier(scriptsProvider)->setState(AsyncValue<std::vector<Script>>::withData({}));
    await(action->shakingStore());
    EXPECT_EQ(m_handler->count(ActionMethod::deleteFile), 0);

    // Only a file is made for the next id, with no profile to go with it. If the kept id is 1, the
    // file of 2 is the orphan.
    const QString orphan = storeProfile(kept + 1, "proxies: []\n");
    await(action->shakingStore());
    // The count runs over the whole test and was 0 after the first sweep, so the single deletion
    // belongs to the second.
    EXPECT_EQ(m_handler->count(ActionMethod::deleteFile), 1);
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_TRUE(QFile::exists(await(m_paths->getProfilePath(QString::number(kept)))));
}

TEST_F(StoreActionTest, AWipeStopsTheProxyDeletesEveryDatumAndExits) {
    fillData();
    const QString webProfile = await(m_paths->homeDirPath()) + QStringLiteral("/webview");
    // A directory inside the directory, so that removing it takes a recursive delete.
    ASSERT_TRUE(QDir().mkpath(webProfile + QStringLiteral("/Local Storage")));
    await(m_lifecycle.updateStatus(true, false, {}));
    // The stop is made to fail: a tunnel that will not stop is logged, but must not keep the data
    // from being wiped.
    m_lifecycle.failNextStop = true;
    const QString script = await(m_paths->getScriptPath(QStringLiteral("7")));
    put(script, "function main(c) { return c; }\n");
    const QString archive = await(m_paths->backupFilePath());
    // The backup archive and the restore directory hold copies of the user's data outside the
    // profiles, so a wipe that forgot them would leave that data behind.
    put(archive, "PK\x03\x04 profiles with their passwords");
    put(await(m_paths->restoreDirPath()) + "/database.sqlite", "SQLite format 3");
    // A change just before the wipe leaves its save waiting: the exit that follows must not
    // write the settings back.
    settings->saveSoon();
    await(action->handleClear());
    EXPECT_FALSE(QFile::exists(script));
    EXPECT_FALSE(QFile::exists(await(m_paths->scriptsDirPath())));
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(await(m_paths->restoreDirPath())));
    // Plays the save made on exit. Had the wipe left the earlier request waiting, this would write
    // the preferences again and the check for an absent document below would fail.
    await(settings->savePending());
    // The first request is this test's own start; the second is the wipe's attempt to stop.
    EXPECT_EQ(m_lifecycle.statusRequests, (std::vector<bool>{true, false}));
    EXPECT_TRUE(logged("[SECURITY] unable to stop tunnel before clearing data: "));
    EXPECT_FALSE(QFile::exists(await(m_paths->databasePath())));
    EXPECT_FALSE(QFile::exists(await(m_paths->configFilePath())));
    EXPECT_FALSE(QFile::exists(webProfile));
    EXPECT_EQ(profilesEntries(), QStringList());
    EXPECT_FALSE(await(m_preferences->getConfigMap()).has_value());
    EXPECT_EQ(exits, 1);
}

TEST_F(StoreActionTest, AWipeWhoseDeletionIsRefusedStopsWithTheCoresTextAndKeepsRunning) {
    fillData();
    m_handler->refuseDeletesWith = QStringLiteral("permission denied");
    // Caught by hand because the message matters too: the core's text has to reach the caller
    // unchanged.
    try {
        await(action->handleClear());
        ADD_FAILURE() << "a wipe that left files looked done";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("permission denied"));
    }
    // The client must not exit as if wiped while files remain; the user can then see the error and
    // try again.
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(profilesEntries().isEmpty());
}

TEST_F(StoreActionTest, AWipeForgetsTheWebDavPasswordKeptBesideTheDocument) {
    fillData();
    DAVProps account;
    account.uri = QStringLiteral("https://dav.example.test/");
    account.user = QStringLiteral("alice");
    account.password = QStringLiteral("s3cret");
    await(syncDavPassword(m_secrets, account));
    // Without this, the check after the wipe would also pass if the password had never been
    // stored.
    ASSERT_TRUE(m_secrets->values.count(davPasswordEntry()));
    await(action->handleClear());
    EXPECT_FALSE(m_secrets->values.count(davPasswordEntry()));
    EXPECT_EQ(exits, 1);
}

TEST_F(StoreActionTest, AHostedWipeClearsTheLandingProxyBeforeItSignsOut) {
    HostedLandingProxyConfig landing;
    landing.enabled = true;
    landing.server = QStringLiteral("203.0.113.9");
    landing.port = 1080;
    landing.username = QStringLiteral("bob");
    landing.password = QStringLiteral("landing-secret");
    landing.entryGroupName = QStringLiteral("Entry");
    await(hostedLandingProxy().save(landing));
    ASSERT_TRUE(m_secrets->values.count(SecureHostedLandingProxyStore::entryKey()));
    HostedSiteConfig::Values values;
    values.enabled = true;
    // Switches the wipe to its hosted path; TearDown sets the plain configuration again.
    hostedConfig().configure(HostedSiteConfig(values));
    // No session exists in this process: the wipe stops there, after the landing proxy went.
    EXPECT_THROW(await(action->handleClear()), StateError);
    // The stored entry and the active state are checked apart, since clearing one does not imply
    // the other. Both must be gone although the wipe itself ended in an error.
    EXPECT_FALSE(m_secrets->values.count(SecureHostedLandingProxyStore::entryKey()));
    EXPECT_FALSE(hostedLandingProxy().isActive());
}

} // namespace
} // namespace app::test
