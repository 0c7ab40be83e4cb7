// The settings pages' Qt Quick tests on the offscreen platform, over a container of the default
// settings and a database file of the run. A QML warning fails the run.

#include "core/runtime_config/landing_proxy.h"
#include "database/database.h"
#include "providers/config/settings.h"
#include "providers/container.h"
#include "providers/database/database_list.h"
#include "providers/database/overwrite_lists.h"
#include "providers/overrides.h"
#include "settings/fake_settings_commands.h"
#include "support/memory_secret_store.h"
#include "support/quick_run.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

namespace {

// Puts lists where the pages read them.
class Probe : public QObject {
    Q_OBJECT

public:
    // Shows n added rules "DOMAIN,rule<i>.example,DIRECT" (0 first) on an open added rules page,
    // without writing them: the page's list is loaded by then, and it is dropped with the page.
    Q_INVOKABLE void showGlobalRules(int n) {
        std::vector<app::Rule> rules;
        rules.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            app::Rule rule;
            rule.id = i + 1;
            rule.content = QStringLiteral("rule%1.example").arg(i);
            rule.ruleTarget = QStringLiteral("DIRECT");
            rules.push_back(std::move(rule));
        }
        app::qmlContainer().notifier(app::globalRulesProvider)->setValue(std::move(rules));
    }
    Probe() {
        m_commands->chatOffered = false;
        app::settings::setSettingsCommands(m_commands);
    }
    ~Probe() override { app::settings::setSettingsCommands(nullptr); }

    // Whether the installed commands offer the support chat (they follow no link).
    Q_INVOKABLE void offerLinks(bool offered) { m_commands->chatOffered = offered; }

    // Records only: the landing proxy page stores in memory and applies nothing, since there is
    // no core here.
    std::shared_ptr<app::test::FakeSettingsCommands> m_commands =
        std::make_shared<app::test::FakeSettingsCommands>();
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { app::test::prepareQuickApplication(); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        app::test::watchQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    Probe m_probe;
};

} // namespace

int main(int argc, char** argv) {
    // The pages over the rules and scripts lists read a database: one of the run's own.
    QTemporaryDir scratch;
    app::Database database(scratch.filePath(QStringLiteral("settings.db")));
    std::vector<app::Override> overrides = app::buildConfigOverrides(app::Config{});
    overrides.push_back(app::databaseProvider.overrideWithValue(&database));
    app::ProviderContainer container(std::move(overrides));
    // The landing proxy page stores in memory; the probe's commands apply nothing.
    app::setHostedLandingProxyStorage(std::make_shared<app::test::MemorySecretStore>());
    Setup setup;
    return app::test::runQuickTests(argc, argv, "settings", QUICK_TEST_SOURCE_DIR, &setup,
                                    &container);
}

#include "main.moc"
