#pragma once

// The running client around the bootstrap: on success the main window (Main.qml in a frameless
// view) with its manager chain, dialog host and application root; on failure the start-up error
// screen alone. Owns them until the process ends.

#include "common/log/fatal_error.h"
#include "support/web_view_session.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <memory>

class QQmlEngine;
class QQuickView;

namespace app {

class DesktopChain;
class DesktopServices;
class ApplicationRoot;
class QmlDialogHost;
class ThemeState;
class TextScaleBinding;
namespace platform {
class TerminationSignals;
}
struct AttachSteps;
struct BootstrapSteps;

class ClientApplication {
public:
    struct Options {
        // Changes the bootstrap's steps before they run (the end-to-end build's stand-ins).
        std::function<void(BootstrapSteps&)> adjustSteps;
        // The support chat's view inside the window; none: the chat opens in the browser.
        HostedWindowsWebViewSession::ViewFactory makeWebView;
        // The brand configuration's file in place of the packaged one (the start's --brand).
        std::optional<QString> brandFile;
    };

    explicit ClientApplication(Options options = {});
    ~ClientApplication();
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

    // The steps of attach over this process's parts.
    AttachSteps attachSteps();

    // The window (the main view, or the start-up error screen's); null before either is shown.
    QQuickView* view() const { return m_view.get(); }

private:
    QCoro::Task<void> startUp();
    void loadEngine();
    static QCoro::Task<void> refreshHostedDiscovery();
    static QCoro::Task<void> openWebsite(std::optional<QString> appUrl);
    void installEditorCommands();
    // Binds the actions to the desktop pieces and the screens' commands.
    void bindActions();
    // Runs a function after the next frame (at once on the next turn when nothing is drawn).
    void afterNextFrame(std::function<void()> run);

    Options m_options;
    bool m_quitting = false;
    bool m_firstFrameSeen = false;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::shared_ptr<QmlDialogHost> m_dialogs;
    std::unique_ptr<DesktopChain> m_chain;
    std::unique_ptr<DesktopServices> m_services;
    std::unique_ptr<ThemeState> m_theme;
    std::unique_ptr<TextScaleBinding> m_textScale;
    std::unique_ptr<ApplicationRoot> m_root;
    // A logout's or a terminal's request to end goes the way of the tray's Quit.
    std::unique_ptr<platform::TerminationSignals> m_termination;
};

} // namespace app
