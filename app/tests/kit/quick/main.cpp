// The kit's Qt Quick tests, on the offscreen platform. A QML warning anywhere fails the run: the
// engine's warnings are counted here, and KitTestCase fails each test on a logged one.

#include "kit/kit_timers.h"
#include "kit/theme.h"
#include "support/manual_timer_source.h"
#include "support/quick_test_run.h"

#include <QQmlEngine>

namespace {

// The kit's timers (long presses, hover delays) in the tests: TestClock.advance(ms) moves them.
class TestClock : public QObject {
    Q_OBJECT

public:
    app::test::ManualTimerSource timers;
    Q_INVOKABLE void advance(int millis) { timers.advance(std::chrono::milliseconds(millis)); }
};

TestClock g_clock;

// Engine warnings a test provokes on purpose: expect(text) lets one warning containing it pass;
// pending() is how many expected warnings have not come.
class QmlWarnings : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void expect(const QString& text) { app::test::expectedQmlWarnings() << text; }
    Q_INVOKABLE int pending() const { return int(app::test::expectedQmlWarnings().size()); }
};

QmlWarnings g_warnings;

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { app::test::prepareQuickApplication(); }

    void qmlEngineAvailable(QQmlEngine* engine) { app::test::watchQmlWarnings(engine); }

    void cleanupTestCase() { app::kit::Theme::instance().setDark(false); }
};

} // namespace

int main(int argc, char** argv) {
    // A touch move reaches the item when the test sends it, not at the next frame.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    app::kit::setKitTimers(&g_clock.timers);
    QQmlEngine::setObjectOwnership(&g_clock, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("KitTest", 1, 0, "TestClock", &g_clock);
    QQmlEngine::setObjectOwnership(&g_warnings, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("KitTest", 1, 0, "QmlWarnings", &g_warnings);
    Setup setup;
    const int failed = app::test::runQuickTests(argc, argv, "kit", QUICK_TEST_SOURCE_DIR, &setup);
    app::kit::setKitTimers(nullptr);
    return failed;
}

#include "main.moc"
