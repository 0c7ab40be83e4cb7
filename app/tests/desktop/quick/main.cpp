// The desktop module's Qt Quick tests on the offscreen platform, over the real desktop parts
// with a recording command set and a window control fake. A QML warning fails the run. The
// pieces' pictures are the gallery's (app/qml/desktop/gallery).

#include "../desktop_fakes.h"
#include "desktop/desktop_host.h"
#include "desktop/hot_key_manager.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/window_header.h"
#include "l10n/l10n.h"
#include "providers/state/layout.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>
#include <cstdio>

namespace {

int g_engineWarnings = 0;

// What the tests read back: the recorded commands and the switches they flip by hand.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls)

public:
    app::test::RecordingCommands commands;
    app::test::FakeWindowControl window;
    app::ProviderContainer container;

    QStringList calls() const { return commands.calls; }
    Q_INVOKABLE void clearCalls() { commands.calls.clear(); }
    // The window manager's own maximise, not the header's.
    Q_INVOKABLE void maximizeBySystem(bool on) { on ? window.maximize() : window.unmaximize(); }
    Q_INVOKABLE void setViewSize(double width, double height) {
        container.notifier(app::viewSizeProvider)->setState(app::ViewSize{width, height});
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
        m_probe = std::make_unique<Probe>();
        m_probe->setViewSize(1280, 800);
        m_header = std::make_unique<app::WindowHeaderState>(m_probe->window, m_probe->commands);
        m_sidebar = std::make_unique<app::SidebarState>(m_probe->container);
        m_status = std::make_unique<app::StatusManager>();
        m_render = std::make_unique<app::Render>();
        m_shortcuts = std::make_unique<app::WindowShortcuts>(m_probe->commands);
        // No logo: Qt 6.4's software scene graph keeps an image's texture past the window at
        // exit, which the leak checker reports.
        app::DesktopHost::install({m_header.get(), m_sidebar.get(), m_status.get(), m_render.get(),
                                   m_shortcuts.get(), QUrl()});
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), m_probe.get());
        connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& w : warnings) {
                std::fprintf(stderr, "QML warning: %s\n", qPrintable(w.toString()));
            }
            g_engineWarnings += int(warnings.size());
        });
    }

private:
    std::unique_ptr<Probe> m_probe;
    std::unique_ptr<app::WindowHeaderState> m_header;
    std::unique_ptr<app::SidebarState> m_sidebar;
    std::unique_ptr<app::StatusManager> m_status;
    std::unique_ptr<app::Render> m_render;
    std::unique_ptr<app::WindowShortcuts> m_shortcuts;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Setup setup;
    const int failed =
        quick_test_main_with_setup(argc, argv, "desktop", QUICK_TEST_SOURCE_DIR, &setup);
    if (g_engineWarnings > 0) {
        std::fprintf(stderr, "%d QML warning(s): the run fails\n", g_engineWarnings);
        return failed ? failed : 1;
    }
    return failed;
}

#include "main.moc"
