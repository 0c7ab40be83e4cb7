#pragma once

// What the profiles module's pages and sheets run in the client: one interface, built by the
// composition root over the controller's actions (app/screen_services.cpp) and installed into the
// slot below; tests install a recording one. A page of this module reaches the controller through
// it alone. Without one a command fails with a StateError naming the slot, which the caller
// reports like any other failure.

#include "models/profile.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace app::profiles {

class ProfilesCommands {
public:
    virtual ~ProfilesCommands() = default;
    // ProfilesAction::addProfileFormURL, addProfileFormFile and addProfileFormQrCode.
    virtual QCoro::Task<void> addFromUrl(QString url) = 0;
    virtual QCoro::Task<void> addFromFile() = 0;
    virtual QCoro::Task<void> addFromQrCode() = 0;
    // ProfilesAction::updateProfile: downloads it again; showLoading marks its card meanwhile.
    virtual QCoro::Task<void> updateProfile(Profile profile, bool showLoading) = 0;
    // ProfilesAction::putProfile: stores it as it is.
    virtual void putProfile(const Profile& profile) = 0;
    virtual QCoro::Task<void> deleteProfile(int64_t id) = 0;
    // The current profile's configuration to the core again, when it changed since it was last
    // applied (ProfileApplier::autoApplyProfile).
    virtual void applyCurrentProfile() = 0;
    // The configuration the core would receive for the profile, as text
    // (ProfileApplier::getProfileWithId).
    virtual QCoro::Task<QString> generatedConfig(int64_t id) = 0;
};

void setProfilesCommands(std::shared_ptr<ProfilesCommands> commands);
// The installed commands, or a StateError naming them.
ProfilesCommands& profilesCommands();
// What a sheet that edited a profile runs as it closes: applyCurrentProfile, its failure (the
// commands' absence included) written to the log, since a closing sheet has no one to tell.
void applyCurrentProfileOnLeaving();

} // namespace app::profiles
