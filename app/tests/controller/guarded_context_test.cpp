/*
 * Checks where an uncaught exception ends up: in the report log, in a dialog, or in a plain notice
 * to the user. The first fixture builds a reporter whose log goes into a scratch folder and whose
 * dialog is a counter, so a test throws somewhere and then compares the recorded sources and the
 * count. The errors come in directly, through unawaited coroutines and timers, through an event
 * handler, and through QML warnings. The second fixture adds the process-wide state, to show that
 * a full disk is told as a notice and leaves no record.
 */
#include "controller/guarded_context.h"

#include "common/async/future.h"
#include "common/storage/file_ext.h"
#include "controller_test_support.h"
#include "providers/database/database_list.h"
#include "support/async.h"
#include "support/files.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace app {
namespace {

// A reporter that writes into a scratch folder and counts the dialogs it would show.
class UncaughtErrors : public ::testing::Test {
protected:
    // The handler is process-wide while m_reporter dies with the fixture, so it is unset after
    // each test, whether or not the test installed one.
    void TearDown() override { setUncaughtTimerErrorHandler({}); }

    // The sources of the records written so far, in order.
    QStringList recordedSources() const {
        QFile file(m_dir.filePath(QStringLiteral("application-errors.log")));
        // A log that was never created reads as an empty list, the same as no records.
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList sources;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u"source: ")) {
                // "source: " is 8 characters long, so mid(8) leaves just the source name.
                sources << line.mid(8);
            }
        }
        return sources;
    }

    // Declared before m_reporter, whose callbacks read it through this, and therefore destroyed
    // after it.
    QTemporaryDir m_dir;
    int m_presented = 0;
    FatalErrorReporter m_reporter{[this] { return QStringList{m_dir.path()}; },
                                  [this](const QString&, const QString&) { ++m_presented; }};
};

TEST_F(UncaughtErrors, RecoverableAndSilentErrorsAreRecordedButNotShown) {
    struct Case {
        QString source;
        QString text;
        bool present;
        bool shown;
    };
    const QString guarded = FatalErrorReporter::kGuardedZoneSource;
    const QString dispatcher = FatalErrorReporter::kPlatformDispatcherSource;
    const QString framework = FatalErrorReporter::kUiFrameworkSource;
    // The source, the wording and the present flag decide together. The last two rows differ in
    // "unable to resume", so naming the capture alone does not silence an error, and the upper
    // case shows that case is ignored.
    const Case cases[] = {
        {guarded, "index out of range", true, true},
        {guarded, "index out of range", false, false},
        {dispatcher, "Null check operator used on a null value", true, false},
        {dispatcher, "a _TypeError somewhere", true, false},
        {dispatcher, "socket closed", true, true},
        {framework, "binding loop", true, false},
        {guarded, "Windows Graphics Capture: UNABLE TO RESUME", true, false},
        {guarded, "windows graphics capture failed", true, true},
    };
    int shown = 0;
    QStringList expectedSources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Distinct texts: the reporter shows one error once within five seconds.
        const QString text =
            c.text + QStringLiteral(" #") + QString::number(expectedSources.size());
        reportUncaughtError(std::make_exception_ptr(StateError(text)), c.source, c.present,
                            m_reporter);
        expectedSources << c.source;
        shown += c.shown ? 1 : 0;
        // Checked on each row, so a wrong dialog is traced to its text. The total ends at 3: the
        // first, fifth and last rows.
        EXPECT_EQ(m_presented, shown);
    }
    // All eight rows are recorded, the five that show no dialog included.
    EXPECT_EQ(recordedSources(), expectedSources);
}

TEST_F(UncaughtErrors, UnawaitedWorkAndTimerCallbacksEndInTheGuardedZone) {
    installGuardedContext(m_reporter);
    runUnawaited([]() -> QCoro::Task<void> {
        throw StateError("late failure");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself, before runUnawaited had a task.
        co_return;
    }());
    bool fired = false;
    systemTimerSource().start(std::chrono::milliseconds(0), [&fired] {
        // Set before the throw, because nothing after the throw runs and the wait below needs the
        // flag.
        fired = true;
        throw std::runtime_error("timer failure");
    });
    ASSERT_TRUE(test::runUntil([&] { return fired; }));
    const QString guarded = FatalErrorReporter::kGuardedZoneSource;
    EXPECT_EQ(recordedSources(), (QStringList{guarded, guarded}));
    EXPECT_EQ(m_presented, 2);
}

TEST_F(UncaughtErrors, AnEventHandlerErrorIsHandledAsAPlatformDispatcherError) {
    // A handler that does not throw has its own answer passed through and leaves no record. One
    // that throws answers true, so the event counts as handled.
    EXPECT_FALSE(dispatchGuarded([] { return false; }, m_reporter));
    EXPECT_TRUE(dispatchGuarded(
        []() -> bool { throw std::runtime_error("null check operator used on a null value"); },
        m_reporter));
    EXPECT_EQ(recordedSources(), QStringList{FatalErrorReporter::kPlatformDispatcherSource});
    EXPECT_EQ(m_presented, 0);
}

TEST_F(UncaughtErrors, QmlWarningsAreFrameworkErrorsNeverShown) {
    QQmlEngine engine;
    routeQmlWarnings(engine, m_reporter);
    QQmlComponent component(&engine);
    // The unknown name fails only when the binding is evaluated: the engine warns, yet the object
    // is still created, which is why create() must not return null here.
    component.setData("import QtQuick\nQtObject { property int size: missingName.length }",
                      QUrl(QStringLiteral("file:///broken.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(recordedSources(), QStringList{FatalErrorReporter::kUiFrameworkSource});
    EXPECT_EQ(m_presented, 0);
}

// The same reporter beside a process-wide state that records what the user is told.
class StorageFailures : public test::GlobalStateFixture {
protected:
    void TearDown() override {
        setUncaughtTimerErrorHandler({});
        GlobalStateFixture::TearDown();
    }

    QTemporaryDir m_dir;
    int m_presented = 0;
    // The log goes into a subfolder of its own, so its absence can be checked apart from
    // list.json.
    FatalErrorReporter m_reporter{[this] { return QStringList{m_dir.filePath("reports")}; },
                                  [this](const QString&, const QString&) { ++m_presented; }};
};

TEST_F(StorageFailures, AWriteTheDiskRefusesIsToldPlainlyAndTheListShownBefore) {
    installGuardedContext(m_reporter);
    std::vector<QString> shown;
    OptimisticWrites<std::vector<QString>> writes(
        [&shown](std::vector<QString> list) { shown = std::move(list); });
    const QString file = m_dir.filePath("list.json");
    {
        // The 4096-byte write cannot fit under the 1024-byte limit. The block keeps the limit in
        // force until the failure has been told.
        test::FileSizeLimit full(1024);
        writes.commit({"a"}, {"a", "b"}, [file]() -> QCoro::Task<void> {
            co_await FileExt::atomicWriteAsBytes(file, QByteArray(4096, 'x'));
        });
        // The new list shows as soon as commit returns, before the write has failed. After the
        // failure the earlier list {"a"} is back.
        EXPECT_EQ(shown, (std::vector<QString>{"a", "b"}));
        // Also stops on a dialog, so a failure that takes the wrong road is caught by the checks
        // below and not by a timeout.
        ASSERT_TRUE(test::runUntil([&] { return !m_feedback->notices.empty() || m_presented; }));
    }
    EXPECT_EQ(shown, std::vector<QString>{"a"});
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices[0].text,
              "Not saved: the disk is full. Free some space and try again");
    EXPECT_EQ(m_presented, 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("reports/application-errors.log")));

    // A fault of the client still reaches the error report.
    reportUncaughtError(std::make_exception_ptr(StateError("index out of range")),
                        FatalErrorReporter::kGuardedZoneSource, true, m_reporter);
    EXPECT_EQ(m_presented, 1);
    EXPECT_EQ(m_feedback->notices.size(), 1u);
}

} // namespace
} // namespace app
