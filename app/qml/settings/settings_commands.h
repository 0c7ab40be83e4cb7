#pragma once

// What the settings module's pages run in the client: one interface, built by the composition
// root over the controller's actions and the client around the settings (the support chat, the
// website, the application's exit; app/screen_services.cpp) and installed into the slot below;
// tests install a recording one. A page of this module reaches the controller through it alone.
// Without one a command fails with a StateError naming the slot, which the caller reports like
// any other failure.

#include "models/enum/enums.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace app::settings {

class SettingsCommands {
public:
    virtual ~SettingsCommands() = default;
    // Whether the support chat can be opened here (a gallery offers none).
    virtual bool supportChatOffered() const = 0;
    // Opens the support chat as a page.
    virtual void openSupportChat() = 0;
    // Opens the official website, resolved from the site address when there is one.
    virtual void openWebsite(const QString& siteAddress) = 0;
    // Ends the application as the tray's Quit does (a refused disclaimer).
    virtual void exitApplication() = 0;
    // StoreAction::handleClear and shakingStore.
    virtual QCoro::Task<void> clearData() = 0;
    virtual QCoro::Task<void> pruneCache() = 0;
    // CommonAction::checkUpdate: the release check the user asked for.
    virtual QCoro::Task<void> checkUpdate() = 0;
    // BackupAction::backup: the archive's path, empty when nothing was written.
    virtual QCoro::Task<QString> backup() = 0;
    // BackupAction::restore from the archive already in place.
    virtual QCoro::Task<void> restore(RestoreOption option) = 0;
    // GeoResourceAction::updateGeoResource and updateGeoResourceUrl.
    virtual QCoro::Task<void> updateGeoResource(GeoResource resource) = 0;
    virtual void setGeoResourceUrl(GeoResource resource, const QString& url) = 0;
    // Builds the profile's configuration with the stored settings, applying nothing; fails with
    // the build's error.
    virtual QCoro::Task<void> checkProfileBuilds(int64_t profileId) = 0;
    // Applies the current profile again at once, silently; fails with the apply's error.
    virtual QCoro::Task<void> applyCurrentProfile() = 0;
};

void setSettingsCommands(std::shared_ptr<SettingsCommands> commands);
// The installed commands, or a StateError naming them.
SettingsCommands& settingsCommands();
// Whether a program installed them.
bool hasSettingsCommands();
// Runs a call of a page that nobody awaits; a failure, missing commands included, is a log line,
// never an exception into QML.
void followSettingsCommand(const char* name, const std::function<void(SettingsCommands&)>& follow);

} // namespace app::settings
