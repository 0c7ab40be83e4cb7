#pragma once

// What the proxies module's pages and list models run in the client: one interface, built by
// the composition root over the controller's actions (app/screen_services.cpp) and installed into
// the slot below; tests install a recording one. A page or model of this module reaches the
// controller through it alone. Without one a command fails with a StateError naming the slot,
// which the caller reports like any other failure.

#include "models/core.h"
#include "models/enum/enums.h"
#include "models/values.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace app::proxies {

class ProxiesCommands {
public:
    virtual ~ProxiesCommands() = default;
    // A tap on a node of a group: the choice is the profile's at once, and reaches the core after
    // the pause that gathers quick taps into one change (ProfilesAction::updateCurrentSelectedMap,
    // ProxiesAction::changeProxyDebounce).
    virtual void chooseProxy(const QString& group, const QString& proxy) = 0;
    // The group the proxies page shows, kept with the current profile.
    virtual void showGroup(const QString& group) = 0;
    // The groups the list layout shows unfolded, kept with the current profile.
    virtual void setUnfoldedGroups(const OrderedSet<QString>& groups) = 0;
    // SetupAction::changeMode.
    virtual void changeMode(Mode mode) = 0;
    // CoreAction::restartCore.
    virtual QCoro::Task<void> restartCore() = 0;
    // The start button: starts and checks that traffic is captured (SetupAction::connectAndVerify),
    // or stops (SetupAction::updateStatus).
    virtual QCoro::Task<void> connectAndVerify() = 0;
    virtual QCoro::Task<void> stop() = 0;
    // ProxiesAction::updateProvider: empty, or the core's refusal.
    virtual QCoro::Task<QString> updateProvider(ExternalProvider provider) = 0;
    // ProxiesAction::updateGroupsDebounce: the groups read again after a short pause.
    virtual void updateGroupsSoon() = 0;
};

void setProxiesCommands(std::shared_ptr<ProxiesCommands> commands);
// The installed commands, or a StateError naming them.
ProxiesCommands& proxiesCommands();

} // namespace app::proxies
