// The desktop module's Qt Quick tests on the offscreen platform, over the real desktop parts
// with a recording command set and a window control fake. A QML warning fails the run. The
// pieces' pictures are the gallery's (app/qml/frame/gallery).

#include "../desktop_fakes.h"
#include "desktop/hot_key_manager.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/window_header.h"
#include "frame/desktop_host.h"
#include "l10n/l10n.h"
#include "providers/state/layout.h"
#include "support/quick_run.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {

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
    // One of the shipped catalogues by its name ("en", "ja", "ru", "zh_CN").
    Q_INVOKABLE void useLanguage(const QString& name) {
        const QStringList parts = name.split(u'_');
        app::AppLocalizations::load(parts.size() > 1 ? app::Locale(parts[0], std::nullopt, parts[1])
                                                     : app::Locale(parts[0]));
    }
    // A message whose button records its press among the calls.
    Q_INVOKABLE void messageWithAction(const QString& text, const QString& label) {
        status->showNotifier(
            text,
            app::MessageAction{label, std::make_shared<const std::function<void()>>(
                                          [this, label] { commands.calls.push_back(label); })});
    }

    app::StatusManager* status = nullptr;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        app::test::prepareQuickApplication();
        m_probe = std::make_unique<Probe>();
        m_probe->setViewSize(1280, 800);
        m_header = std::make_unique<app::WindowHeaderState>(m_probe->window, m_probe->commands);
        m_sidebar = std::make_unique<app::SidebarState>(m_probe->container);
        m_status = std::make_unique<app::StatusManager>();
        m_probe->status = m_status.get();
        m_render = std::make_unique<app::Render>();
        m_shortcuts = std::make_unique<app::WindowShortcuts>(m_probe->commands);
        // No logo: Qt 6.4's software scene graph keeps an image's texture past the window at
        // exit, which the leak checker reports.
        app::DesktopHost::install({m_header.get(), m_sidebar.get(), m_status.get(), m_render.get(),
                                   m_shortcuts.get(), QUrl()});
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        app::test::watchQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), m_probe.get());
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
    Setup setup;
    return app::test::runQuickTests(argc, argv, "desktop", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "main.moc"
