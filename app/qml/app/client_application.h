#pragma once

// The running client around the bootstrap: on success the main window (Main.qml in a frameless
// view) with its manager chain, dialog host and application root; on failure the start-up error
// screen alone. Owns them until the process ends.

#include "common/log/fatal_error.h"
#include "controller/desktop_chain.h"
#include "controller/desktop_services.h"
#include "support/web_view_session.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickView;

namespace app {

class ApplicationRoot;
class AttachSteps;
class ChainWindowControl;
class ClientRootScreens;
class ClientWindow;
class ContainerRootActions;
class ProcessOrlestServices;
class ProcessRootSession;
class ProcessRootShutdown;
class QmlDialogHost;
class ThemeState;
class TextScaleBinding;
class LocaleBinding;
namespace platform {
class PortalFilePicker;
class TerminationSignals;
} // namespace platform
struct BootstrapSteps;

// The composition root: builds the services the screens and actions use and hands each its
// collaborators; what a lower layer reaches through a slot is installed here, and the end of
// start-up refuses to show the window while any slot is empty.
class ClientApplication final : public RunningClient, public NetworkChangeListener {
public:
    struct Options {
        // Wraps the bootstrap's steps before they run (the end-to-end build's stand-ins).
        std::function<std::unique_ptr<BootstrapSteps>(std::unique_ptr<BootstrapSteps>)> adjustSteps;
        // The support chat's view inside the window; none: the chat opens in the browser.
        HostedWindowsWebViewSession::ViewFactory makeWebView;
        // The brand configuration's file in place of the packaged one (the start's --brand).
        std::optional<QString> brandFile;
    };

    explicit ClientApplication(Options options = {});
    ~ClientApplication() override;
    ClientApplication(const ClientApplication&) = delete;
    ClientApplication& operator=(const ClientApplication&) = delete;

    // Runs the bootstrap on the next turn of the event loop: the window on success, the start-up
    // error screen on a failure; a second start that handed its arguments over ends the loop.
    void start();

    // The bootstrap's last step: the provider container becomes the screens' scope.
    void showApplication();
    // The start-up error screen in a bare window.
    void showStartupError(const FatalErrorReport& report);
    // The root's shutdown, then the end of the event loop.
    QCoro::Task<void> quit();

    // RunningClient: the desktop's commands and attach.
    void exit() override;
    void applyAutoLaunch(bool enabled) override;
    bool platformDark() override;
    // Runs a function after the next frame (at once on the next turn when nothing is drawn).
    void afterNextFrame(std::function<void()> run) override;
    // NetworkChangeListener: the application root's handler, once it exists.
    void onConnectivityChanged(const std::vector<HostedLinkKind>& links) override;

    // The window (the main view, or the start-up error screen's); null before either is shown.
    QQuickView* view() const { return m_view.get(); }

private:
    class ScreensWindow;

    QCoro::Task<void> startUp();
    void loadEngine();
    // Binds the actions to the desktop pieces and installs the screens' services.
    void bindActions();
    // The lower layers' slots that do not wait for the window.
    void installProcessSlots();

    Options m_options;
    bool m_quitting = false;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<ClientWindow> m_window;
    std::shared_ptr<QmlDialogHost> m_dialogs;
    // The desktop's open and save dialogs, the root's where the desktop has none.
    std::unique_ptr<platform::PortalFilePicker> m_filePicker;
    std::unique_ptr<DesktopChain> m_chain;
    std::unique_ptr<DesktopServices> m_services;
    std::unique_ptr<ThemeState> m_theme;
    std::unique_ptr<TextScaleBinding> m_textScale;
    std::unique_ptr<LocaleBinding> m_locale;
    // What the application root and attach reach; they outlive the root.
    std::unique_ptr<AttachSteps> m_attachSteps;
    std::unique_ptr<ProcessRootSession> m_rootSession;
    std::unique_ptr<ProcessOrlestServices> m_orlest;
    std::unique_ptr<ContainerRootActions> m_rootActions;
    std::unique_ptr<ClientRootScreens> m_rootScreens;
    std::unique_ptr<ProcessRootShutdown> m_rootShutdown;
    std::unique_ptr<ApplicationRoot> m_root;
    // A logout's or a terminal's request to end goes the way of the tray's Quit.
    std::unique_ptr<platform::TerminationSignals> m_termination;
};

} // namespace app
