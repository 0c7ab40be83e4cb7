// The kit's Qt Quick tests, on the offscreen platform. A QML warning anywhere fails the run: the
// engine's warnings are counted here, and KitTestCase fails each test on a logged one.

#include "kit/theme.h"
#include "l10n/app_localizations.h"
#include "providers/app/clock.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"
#include "support/manual_timer_source.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

#include <cstdio>

namespace {

int g_engineWarnings = 0;

// The kit's timers (long presses, hover delays) in the tests: TestClock.advance(ms) moves them.
class TestClock : public QObject {
    Q_OBJECT

public:
    app::test::ManualTimerSource timers;
    Q_INVOKABLE void advance(int millis) { timers.advance(std::chrono::milliseconds(millis)); }
};

TestClock g_clock;

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        connect(engine, &QQmlEngine::warnings, engine,
                [](const QList<QQmlError>& warnings) { g_engineWarnings += int(warnings.size()); });
    }

    void cleanupTestCase() { app::kit::Theme::instance().setDark(false); }
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A touch move reaches the item when the test sends it, not at the next frame.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    // The state the kit keeps in providers (selections, the back-block flag).
    app::ProviderContainer container({app::clockProvider.overrideWithValue(app::ProviderClock{
        &g_clock.timers, [] { return int64_t(g_clock.timers.now().count()) * 1000; }})});
    app::setQmlContainer(&container);
    QQmlEngine::setObjectOwnership(&g_clock, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("KitTest", 1, 0, "TestClock", &g_clock);
    Setup setup;
    const int failed = quick_test_main_with_setup(argc, argv, "kit", QUICK_TEST_SOURCE_DIR, &setup);
    app::setQmlContainer(nullptr);
    if (g_engineWarnings > 0) {
        std::fprintf(stderr, "%d QML warning(s): the run fails\n", g_engineWarnings);
        return failed ? failed : 1;
    }
    return failed;
}

#include "main.moc"
