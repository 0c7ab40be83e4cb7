// The proxies page's Qt Quick tests on the offscreen platform, over a container the tests fill
// through the probe. A QML warning fails the run.

#include "l10n/app_localizations.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>
#include <cstdio>

namespace {

int g_engineWarnings = 0;

// Puts groups and delays where the page reads them.
class Probe : public QObject {
    Q_OBJECT

public:
    // One select group "Proxy" of n members and a small "Other" group.
    Q_INVOKABLE void fillGroups(int n) {
        app::Group proxy;
        proxy.name = QStringLiteral("Proxy");
        proxy.hidden = false;
        for (int i = 0; i < n; ++i) {
            proxy.all.push_back({QStringLiteral("node %1").arg(i), QStringLiteral("Socks5"), {}});
        }
        app::Group other;
        other.name = QStringLiteral("Other");
        other.hidden = false;
        other.all.push_back({QStringLiteral("node 0"), QStringLiteral("Socks5"), {}});
        app::qmlContainer().notifier(app::groupsProvider)->setState({proxy, other});
    }
    Q_INVOKABLE void setListLayout(bool list) {
        app::ProxiesStyleProps style;
        style.type = list ? app::ProxiesType::list : app::ProxiesType::tab;
        app::qmlContainer().notifier(app::proxiesStyleSettingProvider)->setState(style);
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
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
        quick_test_main_with_setup(argc, argv, "proxies", QUICK_TEST_SOURCE_DIR, &setup);
    app::setQmlContainer(nullptr);
    if (g_engineWarnings > 0) {
        std::fprintf(stderr, "%d QML warning(s): the run fails\n", g_engineWarnings);
        return failed ? failed : 1;
    }
    return failed;
}

#include "main.moc"
