#pragma once

// The services the screen modules reach through their slots, over the running client: the
// composition root builds them from the client's parts and installs each one before Main.qml
// loads (the end of start-up checks that every slot is filled). Each is a small class over the
// controller's actions, the desktop's pickers and the window.

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace app {

class ApplicationRoot;
class DiagnosticsExport;
class Picker;
class ProviderContainer;
class SignInGate;

// What the screens' services ask of the client's window beyond its pages and dialogs (which
// GlobalState's dialog host opens).
class ClientWindow {
public:
    virtual ~ClientWindow() = default;
    // Ends the client as the tray's Quit does.
    virtual void quit() = 0;
};

struct ScreenServiceParts {
    ProviderContainer* container = nullptr;
    ClientWindow* window = nullptr;
    // The desktop's open and save dialogs.
    Picker* picker = nullptr;
    // The support team's diagnostics file; null where the client has no save dialog (the export
    // then fails with a StateError that the page reports).
    DiagnosticsExport* diagnostics = nullptr;
    // Where the target icons' file cache keeps its files.
    QString iconCacheDir;
};

// Builds and installs the services of every screen module; the parts outlive the screens.
void installScreenServices(const ScreenServiceParts& parts);
// Empties every slot installScreenServices filled.
void uninstallScreenServices();

// The sign-in gate over the application root.
std::shared_ptr<SignInGate> makeSignInGate(ApplicationRoot& root);

// The panel discovery's refresh on the hosted runtime's site.
QCoro::Task<void> refreshHostedDiscovery();
// The official website in the default browser, resolved from appUrl when there is one.
QCoro::Task<void> openOfficialWebsite(std::optional<QString> appUrl);

} // namespace app
