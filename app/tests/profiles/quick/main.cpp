// The profile screens' Qt Quick tests on the offscreen platform, over an empty container. A QML
// warning fails the run.

#include "providers/container.h"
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
    // A touch move reaches the item when the test sends it, not at the next frame.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    app::ProviderContainer container;
    Setup setup;
    return app::test::runQuickTests(argc, argv, "profiles", QUICK_TEST_SOURCE_DIR, &setup,
                                    &container);
}

#include "main.moc"
