#pragma once

// The desktop services the running client starts around its window: the link channel between
// starts (one running client per user; a later start hands its link over and ends), the
// application-state and colour-scheme reactions, the network-change feed of the application
// root, the URL schemes and the launch-at-login entry, the helper service's installation and the
// file dialogs' pickers.

#include "controller/core_authorizer.h"
#include "desktop/diagnostics_export.h"
#include "desktop/frame_scheduler.h"
#include "desktop/link_manager.h"
#include "hosted/subscription/connectivity_recovery.h"
#include "platform/color_scheme.h"
#include "platform/connectivity.h"
#include "platform/desktop_entries.h"
#include "platform/service_control.h"
#include "providers/container.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace app {

namespace platform {
class SingleInstance;
class FilePicker;
} // namespace platform

class AppStateManager;
class AutoLaunch;
class ConnectivityManager;
class DesktopCommands;
class HelperService;
class Picker;
class Render;

// The link of a start's command line: the first argument whose scheme is one of ours; empty
// when there is none.
QString startLink(const QStringList& arguments);

// The network kinds as the application root reads them.
std::vector<HostedLinkKind> hostedLinkKinds(const std::vector<platform::ConnectivityResult>& kinds);

// One running client per user, and the links that reach it.
class LinkChannel {
public:
    // folder: private to the user (made 0700); name: the socket's name in it.
    LinkChannel(QString folder, QString name);
    ~LinkChannel();

    // A later start hands its arguments to one that runs, waiting at most this long for one
    // that won a start race with it to listen.
    static constexpr std::chrono::milliseconds kHandOverWait{5000};

    // A running client took this start's link (or, without one, was asked for its window), or
    // another start that runs holds the instance lock: true, and this process has nothing more
    // to do. Otherwise this process becomes the running client (a socket that cannot be made is
    // a warning: links of later starts are then lost) and keeps its own link for the first
    // subscription.
    bool handOverOrListen(const QStringList& arguments);

    LinkManager& links() { return m_links; }
    // What a later start without a link asks for.
    void setShowWindow(std::function<void()> show) { m_showWindow = std::move(show); }

private:
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::function<void()> m_showWindow;
    LinkManager m_links;
};

// The process's channel, made by the start-up step that asks for a running client; null before.
LinkChannel* processLinkChannel();
LinkChannel& createProcessLinkChannel(QString folder, QString name);
// Ends the process's channel, so that a test can start the client again as a new process would.
void resetProcessLinkChannelForTesting();

// Where the network's changes go: the application root's handler.
class NetworkChangeListener {
public:
    virtual ~NetworkChangeListener() = default;
    virtual void onConnectivityChanged(const std::vector<HostedLinkKind>& links) = 0;
};

class DesktopServices {
public:
    struct Parts {
        ProviderContainer* container = nullptr;
        DesktopCommands* commands = nullptr;
        Render* render = nullptr;
        NetworkChangeListener* network = nullptr;
        // The main window: the pointer over it resumes drawing. None in tests.
        QWindow* window = nullptr;
        // After the next frame; on the next turn of the event loop when null.
        FrameScheduler* frames = nullptr;
        // Platform pieces; the Linux ones when null (tests give fakes).
        std::unique_ptr<platform::ColorSchemeWatcher> colorScheme;
        std::unique_ptr<platform::ConnectivityMonitor> connectivity;
        std::unique_ptr<platform::UrlSchemes> urlSchemes;
        std::unique_ptr<platform::LaunchAtLogin> launchAtLogin;
        std::unique_ptr<platform::ServiceControl> serviceControl;
        platform::FilePicker* filePicker = nullptr;
        // The desktop entry's names (Linux pieces only).
        QString applicationId;
        QString displayName;
        QString executable;
        // What the entries start the executable with, before a link (the edition's brand file).
        QStringList launchArguments;
    };

    explicit DesktopServices(Parts parts);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Follows the application state, the colour scheme and the network from now on, and
    // registers the URL schemes (a failure is a warning).
    void start();

    bool prefersDark() const;
    AutoLaunch& autoLaunch() { return *m_autoLaunch; }
    HelperService& helperService() { return *m_helper; }
    // The helper service's installation as the setup action asks for it.
    CoreAuthorizer& authorizer() { return *m_authorizer; }
    // Null without a file picker.
    Picker* picker() { return m_picker.get(); }
    // The support team's diagnostics file through the save dialog; null without a file picker.
    // While these services exist, it is what Logs.exportLogs runs.
    DiagnosticsExport* diagnostics() { return m_diagnostics.get(); }
    AppStateManager& appState() { return *m_appState; }
    bool followingNetwork() const { return m_followingNetwork; }

private:
    DiagnosticsExport::Sources diagnosticsSources();

    Parts m_parts;
    std::unique_ptr<AppStateManager> m_appState;
    std::unique_ptr<ConnectivityManager> m_connectivity;
    std::unique_ptr<AutoLaunch> m_autoLaunch;
    std::unique_ptr<HelperService> m_helper;
    std::unique_ptr<CoreAuthorizer> m_authorizer;
    std::unique_ptr<Picker> m_picker;
    std::unique_ptr<DiagnosticsExport> m_diagnostics;
    bool m_followingNetwork = false;
};

} // namespace app
