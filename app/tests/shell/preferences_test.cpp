/*
 * Drives a DesktopPreferences object through its update check, log export and log clearing, and
 * checks what the user would be told. SetUp replaces the outside effects with lambdas that write
 * to two lists: calls for actions and dialogs, notes for short notices. An update check stays
 * suspended until the test completes the pending answer, so a test can act in the middle of one.
 * Time passes when the test advances the manual timers.
 */
#include "common/async/completer.h"
#include "common/base/errors.h"
#include "l10n/l10n.h"
#include "shell/desktop_preferences.h"
#include "support/async.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app::shell {
namespace {

using namespace std::chrono_literals;
using test::await;

// The preferences section over recording actions, an update check the test answers, and a clock
// the test moves.
class PreferencesTest : public ::testing::Test {
protected:
    // The expectations compare literal English texts, so the catalogue is loaded before the object
    // under test exists.
    PreferencesTest() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        PreferencesActions a;
        a.checkUpdate = [this](QString version) -> QCoro::Task<HostedClientUpdateResult> {
            calls << "check " + version;
            // The completer is copied into the coroutine's own frame before the wait, so nothing
            // after the suspension reads the captured this or the optional.
            Completer<HostedClientUpdateResult> answer = *pending;
            co_return co_await answer;
        };
        a.showUpdate = [this](QString, HostedClientUpdateResult) -> QCoro::Task<void> {
            calls << "update dialog";
            co_return;
        };
        a.showMessage = [this](QString title, QString text) -> QCoro::Task<void> {
            calls << title + ": " + text;
            co_return;
        };
        a.exportDiagnostics = [this]() -> QCoro::Task<bool> {
            if (failExport) {
                throw StateError("disk full");
            }
            co_return saveChosen;
        };
        a.clearDiagnostics = [this]() -> QCoro::Task<void> {
            calls << "clear";
            co_return;
        };
        a.notify = [this](const QString& text) { notes << text; };
        // Turns an exception into a note and a false result, so a failing export ends as "Export
        // logs failed" and does not throw into the test.
        a.safeRun = [this](QString title,
                           std::function<QCoro::Task<void>()> op) -> QCoro::Task<bool> {
            try {
                co_await op();
                co_return true;
            } catch (const std::exception&) {
                notes << title + " failed";
                co_return false;
            }
        };
        prefs = std::make_unique<DesktopPreferences>();
        prefs->setActions(a);
        prefs->setTimers(&timers);
        prefs->setCurrentVersion("1.2.0");
    }

    // Starts a check that waits for the test's answer.
    void startCheck() {
        // The checkUpdate action dereferences pending, so a fresh completer must be in place
        // before the check begins.
        pending.emplace();
        prefs->checkUpdate();
    }
    void answer(HostedClientUpdateStatus status) {
        HostedClientUpdateResult result;
        result.status = status;
        pending->complete(result);
        // Lets work queued by the completed answer run before the test looks at the results.
        QCoreApplication::processEvents();
    }

    // Declared before prefs, which holds a pointer to it: members are destroyed in reverse order,
    // so the timers outlive the preferences.
    test::ManualTimerSource timers;
    std::optional<Completer<HostedClientUpdateResult>> pending;
    std::unique_ptr<DesktopPreferences> prefs;
    QStringList calls;
    QStringList notes;
    bool saveChosen = true;
    bool failExport = false;
};

TEST_F(PreferencesTest, OneCheckAtATimeAndEachOutcome) {
    startCheck();
    prefs->checkUpdate(); // a second request while one runs does nothing
    EXPECT_TRUE(prefs->checking());
    answer(HostedClientUpdateStatus::updateAvailable);
    // A second check that got through would add another "check 1.2.0" here.
    EXPECT_EQ(calls, (QStringList{"check 1.2.0", "update dialog"}));
    EXPECT_FALSE(prefs->checking());

    calls.clear();
    startCheck();
    answer(HostedClientUpdateStatus::unavailable);
    EXPECT_EQ(calls, (QStringList{"check 1.2.0",
                                  "Check for updates: Unable to check for updates right now. "
                                  "Please try again later."}));
    EXPECT_FALSE(prefs->upToDate());
}

TEST_F(PreferencesTest, TheUpToDateMarkLastsThreeSecondsAndANewCheckClearsIt) {
    startCheck();
    answer(HostedClientUpdateStatus::upToDate);
    EXPECT_TRUE(prefs->upToDate());
    timers.advance(2s);
    EXPECT_TRUE(prefs->upToDate());
    startCheck(); // clears the mark at once and cancels its timer
    EXPECT_FALSE(prefs->upToDate());
    EXPECT_EQ(timers.pendingCount(), 0u);
    answer(HostedClientUpdateStatus::upToDate);
    // The new mark gets its full time: 2999 ms after the second answer it still shows, and 1 ms
    // more makes 3000 and removes it.
    timers.advance(2999ms);
    EXPECT_TRUE(prefs->upToDate());
    timers.advance(1ms);
    EXPECT_FALSE(prefs->upToDate());
}

TEST_F(PreferencesTest, LeavingTheSectionDuringACheckShowsNothing) {
    startCheck();
    // The object is destroyed while its check is still suspended. The late answer must then open
    // no dialog and start no timer for the mark.
    prefs.reset();
    answer(HostedClientUpdateStatus::upToDate);
    EXPECT_EQ(calls, QStringList{"check 1.2.0"});
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST_F(PreferencesTest, ExportAndClearTellOnlyWhatHappened) {
    saveChosen = false; // the save dialog was cancelled
    await(prefs->runExport());
    // A cancelled save returns false without throwing, so neither a success nor a failure is
    // noted.
    EXPECT_TRUE(notes.isEmpty());
    saveChosen = true;
    await(prefs->runExport());
    EXPECT_EQ(notes, QStringList{"Export Success"});
    failExport = true;
    await(prefs->runExport());
    EXPECT_EQ(notes.last(), QStringLiteral("Export logs failed"));
    await(prefs->runClear());
    EXPECT_EQ(calls, QStringList{"clear"});
    EXPECT_EQ(notes.last(), QStringLiteral("Debug logs cleared"));
}

} // namespace
} // namespace app::shell
