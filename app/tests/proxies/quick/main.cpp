// The proxies page's Qt Quick tests on the offscreen platform, over a container the tests fill
// through the probe. A QML warning fails the run.

#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"
#include "proxies/fake_proxies_commands.h"
#include "support/quick_run.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {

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
    // `count` select groups "G0"… of `members` nodes each, every one now using node `now`, listed
    // from that node on (as a reload sorts them): called again with another `now`, the reload
    // that follows a choice.
    Q_INVOKABLE void fillSelectGroups(int count, int members, int now) {
        std::vector<app::Group> groups;
        for (int g = 0; g < count; ++g) {
            app::Group group;
            group.name = QStringLiteral("G%1").arg(g);
            group.type = app::GroupType::Selector;
            group.hidden = false;
            for (int i = 0; i < members; ++i) {
                group.all.push_back({QStringLiteral("G%1 node %2").arg(g).arg((now + i) % members),
                                     QStringLiteral("Socks5"),
                                     {}});
            }
            group.now = QStringLiteral("G%1 node %2").arg(g).arg(now);
            groups.push_back(std::move(group));
        }
        app::qmlContainer().notifier(app::groupsProvider)->setState(std::move(groups));
    }
    // The stored display settings as "type sortType layout cardType iconStyle" indexes.
    Q_INVOKABLE QString style() const {
        const app::ProxiesStyleProps s = app::qmlContainer().read(app::proxiesStyleSettingProvider);
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(int(s.type))
            .arg(int(s.sortType))
            .arg(int(s.layout))
            .arg(int(s.cardType))
            .arg(int(s.iconStyle));
    }
    Q_INVOKABLE QStringList dashboardWidgets() const {
        QStringList names;
        for (app::DashboardWidget widget :
             app::qmlContainer().read(app::appSettingProvider).dashboardWidgets) {
            names << app::enumName(widget);
        }
        return names;
    }
    Q_INVOKABLE QStringList bypassDomains() const {
        return app::qmlContainer().read(app::networkSettingProvider).bypassDomain;
    }
    // The home's current page, by its label's name.
    Q_INVOKABLE void setPageLabel(const QString& label) {
        if (const auto page = app::enumFromName<app::PageLabel>(label.toStdString())) {
            app::qmlContainer().notifier(app::currentPageLabelProvider)->setState(*page);
        }
    }
    Q_INVOKABLE QString proxiesQuery() const {
        return app::qmlContainer().read(app::queryProvider(app::QueryTag::proxies));
    }
    // The log list emptied, as each test that adds lines expects to find it.
    Q_INVOKABLE void clearLogs() {
        app::qmlContainer().notifier(app::logsProvider)->setState(app::FixedList<app::Log>(0));
    }
    // n client log lines, "line 0" the oldest.
    Q_INVOKABLE void addLogs(int n) {
        for (int i = 0; i < n; ++i) {
            app::qmlContainer()
                .notifier(app::logsProvider)
                ->add(app::Log::app(QStringLiteral("line %1").arg(i)));
        }
    }
    Q_INVOKABLE void setListLayout(bool list, int iconStyle = 1) {
        app::ProxiesStyleProps style;
        style.type = list ? app::ProxiesType::list : app::ProxiesType::tab;
        style.iconStyle = app::ProxiesIconStyle(iconStyle);
        app::qmlContainer().notifier(app::proxiesStyleSettingProvider)->setState(style);
    }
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
    app::ProviderContainer container;
    // The page's taps run this container's actions, as the client's commands do.
    app::proxies::setProxiesCommands(std::make_shared<app::test::FakeProxiesCommands>(container));
    Setup setup;
    const int failed =
        app::test::runQuickTests(argc, argv, "proxies", QUICK_TEST_SOURCE_DIR, &setup, &container);
    app::proxies::setProxiesCommands(nullptr);
    return failed;
}

#include "main.moc"
