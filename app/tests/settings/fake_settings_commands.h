#pragma once

// The settings module's commands for tests: each records what a page asked for, as
// "restore onlyProfiles", and, given a container, runs it on that container's actions as the
// client's commands do (app/screen_services.cpp); the profile's check and apply go to the setup
// action given, else the container's. The links out (chat, website, exit) only record.

#include "controller/action_commands.h"
#include "controller/backup_action.h"
#include "controller/common_action.h"
#include "controller/geo_resource_action.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "providers/container.h"
#include "settings/settings_commands.h"

#include <QStringList>

namespace app::test {

class FakeSettingsCommands final : public settings::SettingsCommands {
public:
    // Records only.
    FakeSettingsCommands() = default;
    // Records and runs the container's actions.
    explicit FakeSettingsCommands(ProviderContainer& container,
                                  std::shared_ptr<SetupAction> setup = nullptr)
        : m_container(&container)
        , m_setup(std::move(setup)) {}

    QStringList calls;
    bool chatOffered = true;

    bool supportChatOffered() const override { return chatOffered; }
    void openSupportChat() override { calls.append(QStringLiteral("openSupportChat")); }
    void openWebsite(const QString& siteAddress) override {
        calls.append(QStringLiteral("openWebsite ") + siteAddress);
    }
    void exitApplication() override { calls.append(QStringLiteral("exitApplication")); }
    QCoro::Task<void> clearData() override {
        calls.append(QStringLiteral("clearData"));
        if (m_container) {
            const auto action = m_container->read(storeActionProvider);
            co_await action->handleClear();
        }
    }
    QCoro::Task<void> pruneCache() override {
        calls.append(QStringLiteral("pruneCache"));
        if (m_container) {
            const auto action = m_container->read(storeActionProvider);
            co_await action->shakingStore();
        }
    }
    QCoro::Task<void> checkUpdate() override {
        calls.append(QStringLiteral("checkUpdate"));
        if (m_container) {
            const auto action = m_container->read(commonActionProvider);
            co_await action->checkUpdate();
        }
    }
    QCoro::Task<QString> backup() override {
        calls.append(QStringLiteral("backup"));
        if (!m_container) {
            co_return QString();
        }
        const auto action = m_container->read(backupActionProvider);
        co_return co_await action->backup();
    }
    QCoro::Task<void> restore(RestoreOption option) override {
        calls.append(QStringLiteral("restore ") + enumName(option));
        if (m_container) {
            const auto action = m_container->read(backupActionProvider);
            co_await action->restore(option);
        }
    }
    QCoro::Task<void> updateGeoResource(GeoResource resource) override {
        calls.append(QStringLiteral("updateGeoResource ") + enumName(resource));
        if (m_container) {
            const auto action = m_container->read(geoResourceActionProvider);
            co_await action->updateGeoResource(resource);
        }
    }
    void setGeoResourceUrl(GeoResource resource, const QString& url) override {
        calls.append(QStringLiteral("setGeoResourceUrl %1 %2").arg(enumName(resource), url));
        if (m_container) {
            m_container->read(geoResourceActionProvider)->updateGeoResourceUrl(resource, url);
        }
    }
    QCoro::Task<void> checkProfileBuilds(int64_t profileId) override {
        calls.append(QStringLiteral("checkProfileBuilds %1").arg(profileId));
        if (m_container) {
            co_await checkSetupProfileBuilds(*m_container, setup(), profileId);
        }
    }
    QCoro::Task<void> applyCurrentProfile() override {
        calls.append(QStringLiteral("applyCurrentProfile"));
        if (m_container) {
            co_await applySetupProfileNow(setup());
        }
    }

private:
    std::shared_ptr<SetupAction> setup() const {
        return m_setup ? m_setup : m_container->read(setupActionProvider);
    }

    ProviderContainer* m_container = nullptr;
    std::shared_ptr<SetupAction> m_setup;
};

} // namespace app::test
