#pragma once

// The settings states over a real data directory and SQLite file: a fresh GlobalState with its
// dialogs and messages recorded, a container on a hand-moved clock with the database in it, and
// the model services pointed at the directory.

#include "common/storage/app_path.h"
#include "common/storage/preferences.h"
#include "common/storage/secure_file.h"
#include "controller/controller_test_support.h"
#include "database/database.h"
#include "models/services.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "settings/fake_settings_commands.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <QTemporaryDir>

namespace app::test {

class SettingsStateFixture : public GlobalStateFixture {
protected:
    void SetUp() override {
        GlobalStateFixture::SetUp();
        m_pathService->systemTemp = at("tmp");
        m_pathService->support = FakePathService::answer(at("data"));
        QDir().mkpath(at("tmp"));
        m_paths = std::make_unique<AppPath>(m_pathService);
        m_files = std::make_unique<SecureFileStore>(*m_paths, m_storage);
        modelServices().paths = m_paths.get();
        modelServices().secureFiles = m_files.get();
        m_preferences = std::make_unique<Preferences>([this] { return at("prefs.json"); });
        m_db = std::make_unique<Database>(at("data/database.sqlite"));
        m_clock = std::make_unique<ClockedContainer>(
            std::vector<Override>{databaseProvider.overrideWithValue(m_db.get())});
        container = m_clock->container.get();
        state().setContainer(std::move(m_clock->container));
        m_settingsHold = container->listen(configProvider, [](const Config&, const Config&) {});
        await(m_db->count(TableId::profiles).get()); // the file exists
        // The client's settings commands, over this case's actions.
        settings::setSettingsCommands(std::make_shared<FakeSettingsCommands>(*container));
    }
    void TearDown() override {
        settings::setSettingsCommands(nullptr);
        m_settingsHold = {};
        GlobalStateFixture::TearDown();
        modelServices() = ModelServices{};
    }

    QString at(const QString& relative) const { return m_root.path() + "/" + relative; }
    ManualTimerSource& timers() { return m_clock->timers; }

    QTemporaryDir m_root;
    std::shared_ptr<FakePathService> m_pathService = std::make_shared<FakePathService>();
    std::shared_ptr<MemorySecretStore> m_storage = std::make_shared<MemorySecretStore>();
    std::unique_ptr<AppPath> m_paths;
    std::unique_ptr<SecureFileStore> m_files;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Database> m_db;
    ProviderContainer* container = nullptr;
    ProviderSubscription m_settingsHold;
};

} // namespace app::test
