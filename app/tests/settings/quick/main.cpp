// The settings pages' Qt Quick tests on the offscreen platform, over a container of the default
// settings. A QML warning fails the run.

#include "providers/config/settings.h"
#include "providers/container.h"
#include "providers/overrides.h"
#include "support/quick_run.h"

#include <QQmlEngine>

namespace {

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { app::test::prepareQuickApplication(); }
    void qmlEngineAvailable(QQmlEngine* engine) { app::test::watchQmlWarnings(engine); }
};

} // namespace

int main(int argc, char** argv) {
    app::ProviderContainer container(app::buildConfigOverrides(app::Config{}));
    Setup setup;
    return app::test::runQuickTests(argc, argv, "settings", QUICK_TEST_SOURCE_DIR, &setup,
                                    &container);
}

#include "main.moc"
