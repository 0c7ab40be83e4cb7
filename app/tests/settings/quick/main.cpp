// The settings pages' Qt Quick tests on the offscreen platform, over a container of the default
// settings and a database file of the run. A QML warning fails the run.

#include "core/runtime_config/landing_proxy.h"
#include "database/database.h"
#include "providers/config/settings.h"
#include "providers/container.h"
#include "providers/database/database_list.h"
#include "providers/overrides.h"
#include "settings/landing_proxy_state.h"
#include "support/memory_secret_store.h"
#include "support/quick_run.h"

#include <QQmlEngine>
#include <QTemporaryDir>

namespace {

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { app::test::prepareQuickApplication(); }
    void qmlEngineAvailable(QQmlEngine* engine) { app::test::watchQmlWarnings(engine); }
};

} // namespace

int main(int argc, char** argv) {
    // The pages over the rules and scripts lists read a database: one of the run's own.
    QTemporaryDir scratch;
    app::Database database(scratch.filePath(QStringLiteral("settings.db")));
    std::vector<app::Override> overrides = app::buildConfigOverrides(app::Config{});
    overrides.push_back(app::databaseProvider.overrideWithValue(&database));
    app::ProviderContainer container(std::move(overrides));
    // The landing proxy page stores in memory and applies nothing: there is no core here.
    app::setHostedLandingProxyStorage(std::make_shared<app::test::MemorySecretStore>());
    app::settings::landingProxyTestSeams().apply = []() -> QCoro::Task<void> { co_return; };
    Setup setup;
    return app::test::runQuickTests(argc, argv, "settings", QUICK_TEST_SOURCE_DIR, &setup,
                                    &container);
}

#include "main.moc"
