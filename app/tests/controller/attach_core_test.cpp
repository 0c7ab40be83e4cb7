/*
 * Runs the client's attach and its damaged-data prompts with real files and, where it connects, a
 * real core process, while the window, tray and exit steps are stubs. Each set of steps refers
 * back to its fixture, which supplies the settings and counts the calls. The global state runs the
 * attach routine, and the tests read the outcome from its container, the counters and the messages
 * shown. Because the stubbed exit returns, the tests also check that a refused or failed start
 * stops with an exception instead of going on.
 */
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "controller/attach_steps.h"
#include "controller/controller_test_support.h"
#include "controller/core_runtime.h"
#include "core/core_service.h"
#include "core/ipc_host/ipc_host.h"
#include "database/database.h"
#include "models/migration.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/database/profiles.h"
#include "support/async.h"
#include "support/files.h"

#include <QTemporaryDir>

namespace app {
namespace {

using namespace std::chrono_literals;

// Attach over the stand-in core as a real process on the client's own pipe host.
class AttachWithCore : public test::GlobalStateFixture {
protected:
    void SetUp() override {
        GlobalStateFixture::SetUp();
        // The host is one instance for the whole process, so a test that runs after another finds
        // it initialized already.
        if (!IpcHost::instance().isInitialised()) {
            test::await(IpcHost::instance().init());
        }
        useContainer();
        // The container and the steps are looked up when an attach runs, so one registration
        // serves a retry as well.
        state().setInitApp([this]() { return runInitApp(state().container(), m_steps); });
    }

    // Builds the service without connecting it. The path decides whether the later connection can
    // succeed.
    std::unique_ptr<CoreService> service(const QString& corePath) {
        CoreService::Options options;
        options.corePath = corePath;
        return std::make_unique<CoreService>(QStringLiteral("lumeri_attach_test"),
                                             std::move(options));
    }

    // The tray counts the attempts; the core is the stand-in's, its init only counted.
    class Steps : public AttachSteps {
    public:
        explicit Steps(AttachWithCore& test)
            : m_test(test) {}
        // The attach routine updates the tray once in each run, which makes this a count of real
        // attempts, not of calls to attach().
        void updateTray() override { ++m_test.m_attempts; }
        QCoro::Task<void> autoUpdateProfiles() override { co_return; }
        QCoro::Task<void> autoCheckUpdate() override { co_return; }
        void updateAutoLaunch(bool) override {}
        void setWindowVisible(bool) override {}
        // Reports readable preferences, so these tests do not meet the damaged-preferences prompt.
        QCoro::Task<bool> preferencesAvailable() override { co_return true; }
        QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() override {
            co_return std::nullopt;
        }
        QCoro::Task<void> restoreDamagedPreferences(QString) override { co_return; }
        QCoro::Task<void> deletePreferencesFile() override { co_return; }
        bool legalPromptsEnabled() override { return m_test.m_legalPrompts; }
        QCoro::Task<void> exit() override {
            ++m_test.m_exits;
            co_return;
        }
        QCoro::Task<bool> connectCore() override {
            ++m_test.m_connects;
            // The member function hides the free function of the same name, so the namespace is
            // needed to avoid a call to itself. The service is read at each attempt, which lets a
            // test replace it between two.
            auto connecting = app::connectCore(*m_test.m_service, m_test.state().container());
            co_return co_await std::move(connecting);
        }
        QCoro::Task<void> initCore() override {
            // Counts that the attach got past the connection; nothing is sent to the core.
            ++m_test.m_inits;
            co_return;
        }
        QCoro::Task<void> initStatus() override { co_return; }
        void checkPermissions() override {}

    private:
        AttachWithCore& m_test;
    };

    std::unique_ptr<CoreService> m_service;
    int m_attempts = 0;
    int m_inits = 0;
    int m_connects = 0;
    int m_exits = 0;
    bool m_legalPrompts = false;
    Steps m_steps{*this};
};

TEST_F(AttachWithCore, TwoCallsShareOneAttemptAndAMissingCoreCanBeRetried) {
    m_service = service(QStringLiteral("/nonexistent/lumeri-core"));
    // With no program at the path the connection fails, and the error reaches the caller. The
    // client stays detached and the core's initialization is not reached, which leaves the way
    // open for a retry.
    EXPECT_THROW(test::await(state().attach()), CoreStartupUnavailable);
    EXPECT_FALSE(state().isAttached());
    EXPECT_EQ(state().container().read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_FALSE(state().container().read(initProvider));
    EXPECT_EQ(m_inits, 0);

    // The old service is destroyed before its successor is built. Assignment alone would build the
    // new one first, and for a moment two services would use the same name.
    m_service.reset();
    m_service = service(QStringLiteral(CORE_BINARY));
    auto first = state().attach();
    // Called before the first attach is awaited, so it joins the attempt in progress.
    auto second = state().attach();
    test::await(first);
    test::await(second);
    EXPECT_TRUE(state().isAttached());
    EXPECT_EQ(m_attempts, 2) << "the failed attempt and one shared one";
    EXPECT_EQ(m_inits, 1);
    EXPECT_EQ(state().container().read(coreStatusProvider), CoreStatus::connected);
    EXPECT_TRUE(state().container().read(initProvider));

    // Returns without running the routine again, so the attempts stay at two.
    test::await(state().attach());
    EXPECT_EQ(m_attempts, 2) << "an attached client does nothing more";
    // Shutting the service down is asynchronous and has to be awaited while the event loop is
    // available; a destructor could not do that.
    test::await(m_service->destroy());
}

// The exit may come back while the event loop winds down: the core is then never started.
TEST_F(AttachWithCore, ARefusedDisclaimerExitsAndGoesNoFurther) {
    m_service = service(QStringLiteral(CORE_BINARY));
    m_legalPrompts = true;
    // Refuses the disclaimer as soon as it is shown.
    m_feedback->answerDialog = [](const CommonDialogRequest&) { return QVariant(false); };
    // The exit step returned, so the exception is what keeps the attach from going on to connect
    // the core.
    EXPECT_THROW(test::await(state().attach()), StateError);
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(m_connects, 0);
    EXPECT_FALSE(state().isAttached());
    EXPECT_FALSE(state().container().read(initProvider));
}

// The damaged-preferences prompt over a preference file in a scratch folder, set aside, put back
// and deleted as the client's steps do.
class DamagedPreferences : public test::GlobalStateFixture {
protected:
    class Steps : public AttachSteps {
    public:
        explicit Steps(DamagedPreferences& test)
            : m_test(test) {}
        void updateTray() override {}
        QCoro::Task<void> autoUpdateProfiles() override { co_return; }
        QCoro::Task<void> autoCheckUpdate() override { co_return; }
        void updateAutoLaunch(bool) override {}
        void setWindowVisible(bool) override {}
        QCoro::Task<bool> preferencesAvailable() override { co_return false; }
        QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() override {
            // Stands for a file that cannot be moved: no copy is made and no path is reported.
            if (!m_test.m_movable) {
                co_return std::nullopt;
            }
            // Really moves the file and takes the copy's name from the fixture's fixed time, so
            // the test can predict it.
            co_return FileExt::setAsideDamagedBlocking(m_test.m_file, m_test.m_now);
        }
        QCoro::Task<void> restoreDamagedPreferences(QString aside) override {
            // Puts the copy back under the original name, leaving nothing at the path it was kept
            // at.
            platform::renameFile(aside, m_test.m_file);
            co_return;
        }
        QCoro::Task<void> deletePreferencesFile() override {
            QFile::remove(m_test.m_file);
            co_return;
        }
        bool legalPromptsEnabled() override { return false; }
        QCoro::Task<void> exit() override {
            ++m_test.m_exits;
            co_return;
        }
        QCoro::Task<bool> connectCore() override { co_return false; }
        QCoro::Task<void> initCore() override { co_return; }
        QCoro::Task<void> initStatus() override { co_return; }
        void checkPermissions() override {}

    private:
        DamagedPreferences& m_test;
    };

    QTemporaryDir m_dir;
    // Built from m_dir, so it has to be declared after it: members are initialized in the order of
    // their declaration.
    QString m_file = m_dir.filePath("shared_preferences.json");
    // A fixed local time gives the copy a known name: 19 h, 45 min and 3 s end up as 194503, with
    // the single digit padded.
    QDateTime m_now{QDate(2026, 12, 17), QTime(19, 45, 3)};
    bool m_movable = true;
    int m_exits = 0;
    Steps m_steps{*this};
};

TEST_F(DamagedPreferences, TheFileIsKeptAsideAndTheMessageSaysWhereWhateverTheAnswer) {
    // The text breaks off inside a nested string, as an interrupted write would leave it, so it
    // does not parse as JSON.
    const QByteArray damaged = "{\"app.config\": \"{\\\"mode\\\": \\\"glo";
    const QString aside = m_file + ".damaged-20261217-194503";
    const QString prompt = "The cache is corrupt. Do you want to clear it?";
    struct Case {
        bool movable;
        // No value means that the prompt was closed without a choice.
        std::optional<bool> answer;
        QString message;
        QByteArray left;      // in the preference file's place
        QByteArray keptAside; // in the copy's
    };
    // The text that test::contentOf gives for a file that does not exist.
    const QByteArray missing = "<missing>";
    // The file is moved aside before the question, so the message can name the copy. Accepting
    // leaves the copy there and clears the original, while refusing or closing the prompt moves
    // the copy back. Without a copy, accepting deletes the file itself.
    const Case cases[] = {
        {true, true, prompt + "\nA copy of the damaged file was kept at " + aside, missing,
         damaged},
        {true, false, prompt + "\nA copy of the damaged file was kept at " + aside, damaged,
         missing},
        {true, std::nullopt, prompt + "\nA copy of the damaged file was kept at " + aside, damaged,
         missing},
        // A file that cannot be moved is cleared as before, and no copy is claimed.
        {false, true, prompt, missing, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movable << " " << c.answer.value_or(-1));
        // Each case begins with the damaged file in place, whatever the one before it left behind.
        test::put(m_file, damaged);
        m_movable = c.movable;
        m_feedback->messages.clear();
        m_feedback->answerMessage = [&c](const MessageRequest&) { return c.answer; };
        // The counter runs on through the cases, so each compares it with its own starting value.
        const int exits = m_exits;
        EXPECT_THROW(test::await(handleFailedPreference(m_steps)), StateError);
        EXPECT_EQ(m_exits, exits + 1);
        ASSERT_EQ(m_feedback->messages.size(), 1u);
        EXPECT_EQ(m_feedback->messages[0].request.message, c.message);
        EXPECT_EQ(test::contentOf(m_file), c.left);
        EXPECT_EQ(test::contentOf(aside), c.keptAside);
        // The fixed time gives each case the same copy name, so a leftover would show up in the
        // next one.
        QFile::remove(aside);
    }
}

// A start on a damaged database, as the client's start-up reads it: the file is kept aside, the
// client starts on a new one, and the first attach tells the user where the file was kept.
class DamagedDatabaseStart : public test::GlobalStateFixture {};

TEST_F(DamagedDatabaseStart, TheFileIsKeptAsideTheClientStartsEmptyAndIsToldWhere) {
    QTemporaryDir dir;
    const QString file = dir.filePath("database.sqlite");
    // Twenty-one bytes repeated 300 times make 6300 bytes of plain text. It does not begin with
    // SQLite's file header, so it cannot be opened as a database.
    const QByteArray damaged = QByteArray("proxies:\n  - name: a\n").repeated(300);
    test::put(file, damaged);
    Preferences prefs([&] { return dir.filePath("shared_preferences.json"); });
    Migration migrator(&prefs);
    Database db(file);
    test::await(state().init(
        10, {.preferences = &prefs, .migration = &migrator, .database = &db, .hostedMode = [] {
                 return false;
             }}));
    ASSERT_TRUE(state().hasContainer());
    EXPECT_TRUE(state().container().read(profilesProvider).empty());
    // The copy's suffix comes from the current time here, so it is found by pattern, and its full
    // name is used in the checks below.
    const QStringList kept = QDir(dir.path()).entryList({"database.sqlite.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::contentOf(dir.filePath(kept[0])), damaged);
    // A new, readable database has taken the original name, so the damaged copy is no longer
    // involved in the client's work.
    EXPECT_TRUE(test::await(db.readsWhole()));

    // Called directly, which checks the message without running an attach.
    tellDamagedDataKept();
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    const MessageRequest& told = m_feedback->messages[0].request;
    EXPECT_EQ(told.message, "The client's data file is damaged and could not be read\n"
                            "A copy of the damaged file was kept at " +
                                dir.filePath(kept[0]) +
                                "\nThe client started without the profiles, scripts and rules "
                                "it held");
    // There is nothing to decide, so the message offers no cancel choice.
    EXPECT_EQ(told.cancelText, std::nullopt);
    // Told once.
    tellDamagedDataKept();
    // The first call used up the pending notice, so the second adds no message.
    EXPECT_EQ(m_feedback->messages.size(), 1u);
    // Closed before the temporary folder that holds the file is removed at the end of the test.
    test::await(db.close());
}

} // namespace
} // namespace app
