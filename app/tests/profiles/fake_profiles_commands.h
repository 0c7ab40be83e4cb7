/*
 * Stands in for the client's profiles commands: a call first appends one line to a list and then,
 * when a container was given, runs the matching action read from that container. Without a
 * container the call ends after recording, so a test can check what was asked while nothing is
 * downloaded or stored. The line is written before the action starts, so it is there even when the
 * action fails.
 */
#pragma once

// The profiles module's commands for tests: each records what a page or sheet asked for, as
// "updateProfile 12 loading", and, given a container, runs it on that container's actions as the
// client's commands do (app/screen_services.cpp).

#include "controller/profiles_action.h"
#include "controller/setup_action.h"
#include "profiles/profiles_commands.h"
#include "providers/container.h"

#include <QStringList>

namespace app::test {

class FakeProfilesCommands final : public profiles::ProfilesCommands {
public:
    // Records only.
    FakeProfilesCommands() = default;
    // Records and runs the container's actions.
    explicit FakeProfilesCommands(ProviderContainer& container)
        : m_container(&container) {}

    QStringList calls;

    QCoro::Task<void> addFromUrl(QString url) override {
        calls.append(QStringLiteral("addFromUrl ") + url);
        if (m_container) {
            // The action is kept in a local, which lives in the coroutine's frame, so it is still
            // held while the task it started is awaited.
            const auto action = m_container->read(profilesActionProvider);
            auto adding = action->addProfileFormURL(url);
            co_await std::move(adding);
        }
    }
    QCoro::Task<void> addFromFile() override {
        calls.append(QStringLiteral("addFromFile"));
        if (m_container) {
            const auto action = m_container->read(profilesActionProvider);
            auto adding = action->addProfileFormFile();
            co_await std::move(adding);
        }
    }
    QCoro::Task<void> addFromQrCode() override {
        calls.append(QStringLiteral("addFromQrCode"));
        if (m_container) {
            const auto action = m_container->read(profilesActionProvider);
            auto adding = action->addProfileFormQrCode();
            co_await std::move(adding);
        }
    }
    QCoro::Task<void> updateProfile(Profile profile, bool showLoading) override {
        // The suffix brings its own leading space, so without showLoading the line ends at the id:
        // "updateProfile 12", with nothing after it.
        calls.append(QStringLiteral("updateProfile %1%2")
                         .arg(profile.id)
                         .arg(showLoading ? QStringLiteral(" loading") : QString()));
        if (m_container) {
            const auto action = m_container->read(profilesActionProvider);
            auto updating = action->updateProfile(profile, showLoading);
            co_await std::move(updating);
        }
    }
    void putProfile(const Profile& profile) override {
        calls.append(QStringLiteral("putProfile %1").arg(profile.id));
        if (m_container) {
            m_container->read(profilesActionProvider)->putProfile(profile);
        }
    }
    QCoro::Task<void> deleteProfile(int64_t id) override {
        calls.append(QStringLiteral("deleteProfile %1").arg(id));
        if (m_container) {
            const auto action = m_container->read(profilesActionProvider);
            auto deleting = action->deleteProfile(id);
            co_await std::move(deleting);
        }
    }
    void applyCurrentProfile() override {
        calls.append(QStringLiteral("applyCurrentProfile"));
        if (m_container) {
            m_container->read(setupActionProvider)->profiles().autoApplyProfile();
        }
    }
    QCoro::Task<QString> generatedConfig(int64_t id) override {
        calls.append(QStringLiteral("generatedConfig %1").arg(id));
        // Recording alone has no configuration to give, so the caller gets an empty text and must
        // cope with it.
        if (!m_container) {
            co_return QString();
        }
        const auto setup = m_container->read(setupActionProvider);
        auto generating = setup->profiles().getProfileWithId(id);
        co_return co_await std::move(generating);
    }

private:
    // Not owned, and null when calls are only recorded. The container must outlive this object and
    // the tasks it has started.
    ProviderContainer* m_container = nullptr;
};

} // namespace app::test
