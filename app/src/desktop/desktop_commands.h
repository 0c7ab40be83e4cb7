#pragma once

#include "models/enum/enums.h"

#include <QCoroTask>

namespace app {

// The application's commands that the desktop parts (window, header, tray, hot keys) call. The
// controller implements them; tests record the calls.
class DesktopCommands {
public:
    virtual ~DesktopCommands() = default;

    // The system's close request or the header's close button (mayExit false: Ctrl+W, which always
    // saves and hides).
    virtual void handleClose(bool mayExit = true) = 0;
    virtual void handleExit() = 0;
    virtual void updateStart() = 0;
    // The next routing mode.
    virtual void updateMode() = 0;
    virtual void changeMode(Mode mode) = 0;
    // Hides a visible window, shows a hidden one.
    virtual void updateVisible() = 0;
    virtual void updateSystemProxy() = 0;
    virtual void updateTun() = 0;
    virtual void updateAutoLaunch() = 0;
    // Asks the settings document's owner (SettingsOwner) for a save 600 ms after the last
    // request, so that a save the disk refused is tried again.
    virtual void saveSettingsSoon() = 0;
    // Brings the launch-at-login entry in step with the setting.
    virtual void applyAutoLaunch(bool enabled) = 0;
    // Reloads the proxy groups from the core 600 ms after the last request.
    virtual void updateGroupsDebounce() = 0;
    // Asks for a network check when no address is known and none is running.
    virtual void tryCheckIp() = 0;
    // Stores the platform's light or dark after the next frame.
    virtual void updateBrightness() = 0;
    // The platform's permission checks, not awaited.
    virtual void checkPermissions() = 0;
    // The core's local listener, while the proxy runs.
    virtual QCoro::Task<void> stopListener() = 0;
    virtual QCoro::Task<void> startListener() = 0;
};

} // namespace app
