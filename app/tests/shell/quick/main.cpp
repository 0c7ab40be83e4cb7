// The shell's Qt Quick tests on the offscreen platform, with a recording controller behind the
// shell's commands. A QML warning fails the run.

#include "l10n/app_localizations.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"
#include "shell/shell_commands.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>
#include <cstdio>

namespace {

int g_engineWarnings = 0;

// What the tests read back: the controller commands the screens ran.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)

public:
    QStringList recorded;
    QStringList calls() const { return recorded; }
    Q_INVOKABLE void clearCalls() { recorded.clear(); }
};

QCoro::Task<void> done() {
    co_return;
}

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
        app::shell::ShellCommands commands;
        commands.connectAndVerify = [this]() -> QCoro::Task<void> {
            m_probe.recorded.push_back(QStringLiteral("connectAndVerify"));
            return done();
        };
        commands.updateStatus = [this](bool start, bool) -> QCoro::Task<void> {
            m_probe.recorded.push_back(QStringLiteral("updateStatus(%1)").arg(start));
            return done();
        };
        commands.handleClose = [this]() -> QCoro::Task<void> {
            m_probe.recorded.push_back(QStringLiteral("handleClose"));
            return done();
        };
        app::shell::setShellCommands(commands);
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
        connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& w : warnings) {
                std::fprintf(stderr, "QML warning: %s\n", qPrintable(w.toString()));
            }
            g_engineWarnings += int(warnings.size());
        });
    }

    void cleanupTestCase() { app::shell::setShellCommands({}); }

private:
    Probe m_probe;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    app::ProviderContainer container;
    app::setQmlContainer(&container);
    Setup setup;
    const int failed =
        quick_test_main_with_setup(argc, argv, "shell", QUICK_TEST_SOURCE_DIR, &setup);
    app::setQmlContainer(nullptr);
    if (g_engineWarnings > 0) {
        std::fprintf(stderr, "%d QML warning(s): the run fails\n", g_engineWarnings);
        return failed ? failed : 1;
    }
    return failed;
}

#include "main.moc"
