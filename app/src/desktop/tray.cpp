/*
 * Draws the tray from the tray state and passes its clicks to the window and the commands.
 * TrayManager listens from construction on, but builds nothing until the first update(); after
 * that a changed state runs update() again. Each update() sets the icon, tooltip and a whole new
 * menu. The menu's actions hold references to the commands and the window, so both must outlive
 * it.
 */
#include "desktop/tray.h"

#include "common/log/log.h"
#include "l10n/l10n.h"
#include "providers/state/theme_tray.h"

namespace app {

using platform::TrayMenuItem;

QString trayIconPath(bool isStart, bool tunEnable) {
    // tunEnable counts only while running: stopped with TUN enabled still gives status_1.
    const char* name = !isStart ? "status_1" : tunEnable ? "status_3" : "status_2";
    return QStringLiteral(":/desktop/tray/%1.png").arg(QLatin1String(name));
}

QString proxyEnvironmentLine(int64_t port) {
    return QStringLiteral("export all_proxy=http://127.0.0.1:") + QString::number(port);
}

std::vector<TrayMenuItem> buildTrayMenu(const TrayState& state, DesktopCommands& commands,
                                        Window& window) {
    using Kind = TrayMenuItem::Kind;
    const auto entry = [](Kind kind, const QString& key, bool checked, std::function<void()> run) {
        // Labels are looked up while the menu is built, so a menu already set keeps its old
        // language until the next build.
        return TrayMenuItem{kind, localizedName(key), checked, false, std::move(run)};
    };
    const TrayMenuItem separator{Kind::separator, {}, false, false, {}};
    std::vector<TrayMenuItem> items;
    items.push_back(
        entry(Kind::normal, QStringLiteral("show"), false, [&window] { window.show(); }));
    // Never ticked although it is a checkbox: the label alone tells whether the client runs.
    items.push_back(entry(Kind::checkbox,
                          state.isStart ? QStringLiteral("stop") : QStringLiteral("start"), false,
                          [&commands] { commands.updateStart(); }));
    items.push_back(separator);
    for (Mode mode : {Mode::rule, Mode::global, Mode::direct}) {
        // The entry equal to the state's mode is ticked. The action copies mode, since the loop
        // variable is gone by the time of a click.
        items.push_back(entry(Kind::checkbox, enumName(mode), state.mode == mode,
                              [&commands, mode] { commands.changeMode(mode); }));
    }
    items.push_back(separator);
    // The separator belongs to this block; outside it, a stopped client's menu would have two in a
    // row.
    if (state.isStart) {
        items.push_back(entry(Kind::checkbox, QStringLiteral("tun"), state.tunEnable,
                              [&commands] { commands.updateTun(); }));
        items.push_back(entry(Kind::checkbox, QStringLiteral("systemProxy"), state.systemProxy,
                              [&commands] { commands.updateSystemProxy(); }));
        items.push_back(separator);
    }
    items.push_back(entry(Kind::checkbox, QStringLiteral("autoLaunch"), state.autoLaunch,
                          [&commands] { commands.updateAutoLaunch(); }));
    // The port is copied from the state the menu was built from; a changed state brings a new menu
    // with the new port.
    items.push_back(entry(Kind::normal, QStringLiteral("copyEnvVar"), false, [port = state.port] {
        platform::setClipboardText(proxyEnvironmentLine(port));
    }));
    items.push_back(separator);
    items.push_back(
        entry(Kind::normal, QStringLiteral("exit"), false, [&commands] { commands.handleExit(); }));
    return items;
}

TrayManager::TrayManager(ProviderContainer& container, platform::TrayIcon& icon, Window& window,
                         DesktopCommands& commands, QString toolTip)
    : m_container(container)
    , m_icon(icon)
    , m_window(window)
    , m_commands(commands)
    , m_toolTip(std::move(toolTip)) {
    m_icon.setListener(this);
    m_subscription = m_container.listen(trayStateProvider,
                                        [this](const TrayState& previous, const TrayState& next) {
                                            // Changes before the first update() are skipped, as
                                            // that call reads the current state anyway.
                                            if (m_built && previous != next) {
                                                update();
                                            }
                                        });
}

TrayManager::~TrayManager() {
    // The icon is only referenced and can outlive this object, so it must not keep a pointer to
    // it.
    m_icon.setListener(nullptr);
}

void TrayManager::update() {
    // Each update sets everything from the state current now, so the newest state wins.
    const TrayState state = m_container.read(trayStateProvider);
    // Set before the attempt, so that after a failed first build the next state change tries
    // again.
    m_built = true;
    try {
        // If one of these calls throws, the later ones are skipped and the tray keeps their
        // previous values.
        m_icon.setIcon(trayIconPath(state.isStart, state.tunEnable));
        m_icon.setToolTip(m_toolTip);
        m_icon.setContextMenu(buildTrayMenu(state, m_commands, m_window));
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("tray update failed: ") + QString::fromUtf8(e.what()));
    }
}

void TrayManager::destroy() {
    m_icon.destroy();
}

void TrayManager::onTrayIconLeftClick() {
    m_window.show();
}

void TrayManager::onTrayIconRightClick() {
    m_icon.popUpContextMenu();
}

void TrayManager::onTrayMenuItemClicked() {
    // A click can come while the window is hidden and paused. Drawing resumes for it, and a new
    // pause is due 5 s later.
    m_window.render().active();
}

} // namespace app
