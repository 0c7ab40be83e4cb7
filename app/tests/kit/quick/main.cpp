// The kit's Qt Quick tests, on the offscreen platform. A QML warning anywhere fails the run: the
// engine's warnings are counted here, and KitTestCase fails each test on a logged one.

#include "kit/theme.h"
#include "l10n/app_localizations.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

#include <cstdio>

namespace {

int g_engineWarnings = 0;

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
    // The state the kit keeps in providers (selections, the back-block flag).
    app::ProviderContainer container;
    app::setQmlContainer(&container);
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
