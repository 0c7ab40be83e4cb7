// The shell's Qt Quick tests on the offscreen platform, with a recording controller behind the
// shell's commands. A QML warning fails the run.

#include "l10n/l10n.h"
#include "providers/container.h"
#include "shell/fake_shell_commands.h"
#include "support/quick_run.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {

// What the tests read back: the controller commands the screens ran.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)

public:
    QStringList recorded;
    QStringList calls() const { return recorded; }
    Q_INVOKABLE void clearCalls() { recorded.clear(); }
    // One of the shipped catalogues by its name ("en", "ja", "ru", "zh_CN").
    Q_INVOKABLE void useLanguage(const QString& name) {
        const QStringList parts = name.split(u'_');
        app::AppLocalizations::load(parts.size() > 1 ? app::Locale(parts[0], std::nullopt, parts[1])
                                                     : app::Locale(parts[0]));
    }
};

QCoro::Task<void> done() {
    co_return;
}

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        app::test::prepareQuickApplication();
        app::test::ShellCommandFunctions commands;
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
        app::test::installShellCommands(commands);
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        app::test::watchQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

    void cleanupTestCase() { app::shell::setShellCommands(nullptr); }

private:
    Probe m_probe;
};

} // namespace

int main(int argc, char** argv) {
    app::ProviderContainer container;
    Setup setup;
    return app::test::runQuickTests(argc, argv, "shell", QUICK_TEST_SOURCE_DIR, &setup, &container);
}

#include "main.moc"
