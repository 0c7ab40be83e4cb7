/*
 * Runs the real backup and restore action against the fixture's database, files and providers,
 * with hooks that keep the working files in a scratch folder. Most cases make a round trip:
 * fillData() stores known data, backup() returns an archive path, placeArchive() copies that
 * archive to where restore() reads it, and the provider and database state is compared with
 * snapshots. The archive has to be placed before each restore. Restore reads its strategy from the
 * app settings, so cases that need an override set it there first.
 */
#include "action_fixture.h"
#include "common/storage/preferences.h"
#include "controller/backup_action.h"
#include "database/session.h"
#include "models/services.h"
#include "providers/config/settings.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

namespace app::test {
namespace {

class BackupActionTest : public ActionFixture {
protected:
    // The base set-up comes first because container() and the path and file services belong to it.
    // The hooks are handed over last, once everything they refer to exists.
    void SetUp() override {
        ActionFixture::SetUp();
        // The model services are process-wide and hold plain pointers into this fixture, so
        // TearDown() has to clear them.
        modelServices().paths = m_paths.get();
        modelServices().secureFiles = m_files.get();
        // The path is given as a callback, so it is worked out when the preferences ask for it.
        m_preferences = std::make_unique<Preferences>([this] { return at("prefs.json"); });
        // A running client has its data version stored (archives without one are old ones).
        await(m_preferences->setVersion());
        action = container().read(backupActionProvider);
        BackupActionHooks hooks;
        hooks.preferences = m_preferences.get();
        hooks.files = m_files.get();
        hooks.locations = [this] { return BackupLocations::of(*m_paths); };
        // Each call gives a new name, temp1 and then temp2, so two working files of one backup
        // cannot collide. It only builds a path and creates nothing.
        hooks.tempFile = [this]() -> QCoro::Task<QString> {
            co_return at("scratch/temp") + QString::number(++m_temps);
        };
        // The hook above only names files, so the folder must exist before the first backup writes
        // there.
        QDir().mkpath(at("scratch"));
        action->setHooks(hooks);
    }
    // The shared services are emptied before the base tears down the objects they point to.
    void TearDown() override {
        modelServices() = ModelServices{};
        ActionFixture::TearDown();
    }

    // A profile with a file, a script with a file and settings unlike the defaults.
    int64_t fillData() {
        // The profile must be in use before the next line, which calls value() on the current
        // profile id.
        useProfile(Profile::normal(QStringLiteral("kept")));
        const int64_t id = container().read(currentProfileIdProvider).value();
        storeProfile(id, "proxies: []\n");
        // Saving yields the Script record; its database row is written separately by the batch
        // below.
        const Script script = await(Script::create(QStringLiteral("s")).save("const a = 1;"));
        Batch batch;
        m_db->scriptsDao().setAllWithBatch(batch, {script});
        await(m_db->runBatch(std::move(batch)));
        container().notifier(appSettingProvider)->update([](AppSettingProps p) {
            p.developerMode = true;
            return p;
        });
        // The account carries a password so that cases can tell whether it travels in the archive.
        container()
            .notifier(davSettingProvider)
            ->setState(DAVProps{"https://dav.example/", "me", "secret", "backup.zip"});
        container().notifier(excludeSSIDsProvider)->setState(QStringList{"home"});
        container().notifier(overrideDnsProvider)->setState(true);
        return id;
    }
    // The archive placed where a restore reads it.
    void placeArchive(const QString& archive) {
        // QFile::copy refuses to overwrite, so an archive left by an earlier restore is removed
        // first. The result of the removal is ignored because there may be none.
        const QString target = await(m_paths->backupFilePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(archive, target));
    }
    QStringList scratch() const { return QDir(at("scratch")).entryList(QDir::Files); }
    std::vector<Profile> storedProfiles() { return await(m_db->profilesDao().query().get()); }

    // The hooks keep a plain pointer to this object, so it must stay alive while the action can
    // use them.
    std::unique_ptr<Preferences> m_preferences;
    std::shared_ptr<BackupAction> action;
    int m_temps = 0;
};

TEST_F(BackupActionTest, AnEmptyBackupHoldsTheDatabaseAndEverySettingWithTheVersion) {
    container()
        .notifier(davSettingProvider)
        ->setState(DAVProps{"https://dav.example/", "me", "secret", "backup.zip"});
    await(m_db->count(TableId::profiles).get()); // the file exists
    const QString archive = await(action->backup());
    // The archive itself lies in the scratch folder, so one file has to remain there. A second
    // name would be a leftover database copy.
    EXPECT_EQ(scratch(), QStringList{QFileInfo(archive).fileName()}); // the copy is gone

    unpackBackupArchive(archive, at("unpacked"));
    EXPECT_TRUE(QFile::exists(at("unpacked/database.sqlite")));
    const Json settings = parseJson(contentOf(at("unpacked/config.json")));
    // The expected keys come from a default Config, so a field added to its JSON later is checked
    // without touching this case.
    const Json fields = toJsonValue(Config{});
    for (const auto& [key, value] : fields.items()) {
        EXPECT_TRUE(settings.contains(key)) << key;
    }
    EXPECT_EQ(settings.at("version"), Json(await(m_preferences->getVersion())));
    // The key stays in the file with an empty value, although the stored account has a password.
    EXPECT_EQ(settings.at("davProps").at("password"), Json(""));
}

TEST_F(BackupActionTest, OnlyProfilesKeepsTheSettingsAndAllReplacesThemButExcludedNetworks) {
    const int64_t profileId = fillData();
    const QString archive = await(action->backup());
    // The snapshot is taken before anything changes; it is the basis for what the full restore
    // should bring back.
    const Config backedUp = container().read(configProvider);

    // Moves three settings away from their backed-up values, so that a restored setting can be
    // told from one left alone.
    auto changeSettings = [&] {
        container().notifier(appSettingProvider)->update([](AppSettingProps p) {
            p.developerMode = false;
            return p;
        });
        container().notifier(excludeSSIDsProvider)->setState(QStringList{"office"});
        container().notifier(overrideDnsProvider)->setState(false);
    };
    changeSettings();
    const Config changed = container().read(configProvider);
    placeArchive(archive);
    await(action->restore(RestoreOption::onlyProfiles));
    EXPECT_EQ(container().read(configProvider), changed);
    // The archived profile has the same id as the stored one, so merging it leaves one row and not
    // two.
    EXPECT_EQ(storedProfiles().size(), 1u);
    EXPECT_TRUE(QFile::exists(await(m_paths->getProfilePath(QString::number(profileId)))));

    // Placed anew, so the second restore does not depend on whether the first one left the archive
    // there.
    placeArchive(archive);
    await(action->restore(RestoreOption::all));
    Config expected = backedUp;
    // The archive says "home" and the client says "office". The full restore keeps "office", while
    // developer mode and the DNS override go back to true.
    expected.excludeSSIDs = QStringList{"office"};
    // The archive holds no password; the same account keeps the stored one.
    EXPECT_EQ(container().read(configProvider), expected);
    EXPECT_FALSE(QDir(await(m_paths->restoreDirPath())).exists());
}

TEST_F(BackupActionTest, ARestoredAccountOtherThanTheStoredOneComesWithoutPassword) {
    fillData();
    const QString archive = await(action->backup());
    // The account changes after the backup, so the archive names "me" while the client holds
    // "someone-else". The password "other" must not be attached to "me".
    container()
        .notifier(davSettingProvider)
        ->setState(DAVProps{"https://dav.example/", "someone-else", "other", "backup.zip"});
    placeArchive(archive);
    await(action->restore(RestoreOption::all));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(container().read(davSettingProvider),
              (DAVProps{"https://dav.example/", "me", "", "backup.zip"}));
}

TEST_F(BackupActionTest, OverrideReplacesTheProfilesAndCompatibleMergesThem) {
    const int64_t kept = fillData();
    const QString archive = await(action->backup());
    useProfile(Profile::normal(QStringLiteral("later")));
    const int64_t later = container().read(currentProfileIdProvider).value();
    ASSERT_EQ(storedProfiles().size(), 2u);

    placeArchive(archive);
    await(action->restore(RestoreOption::onlyProfiles));
    // The strategy is still the default one. The archive knows only "kept", which merges onto
    // itself, and "later" survives, which makes two.
    EXPECT_EQ(storedProfiles().size(), 2u);
    EXPECT_EQ(container().read(currentProfileIdProvider), later);

    container().notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.restoreStrategy = RestoreStrategy::override;
        return p;
    });
    placeArchive(archive);
    await(action->restore(RestoreOption::onlyProfiles));
    const std::vector<Profile> after = storedProfiles();
    // Asserted rather than expected, because front() on an empty vector is undefined.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().id, kept);
    // The current profile is gone with the override: the first one takes its place.
    EXPECT_EQ(container().read(currentProfileIdProvider), kept);
}

TEST_F(BackupActionTest, AnArchiveWithoutSettingsIsRefusedAndLeavesNoRestoreFolder) {
    fillData();
    const Config before = container().read(configProvider);
    // The archive has a database entry but no config.json. The entry's content is just "x", so the
    // refusal has to come before anything is taken from it.
    writeBackupArchive(at("scratch/bare.zip"), {BackupEntry{"database.sqlite", "x", {}, 0600}});
    placeArchive(at("scratch/bare.zip"));
    // A try block instead of EXPECT_THROW, because the message is checked as well. An exception of
    // another type would leave the test body and fail the case.
    try {
        await(action->restore(RestoreOption::all));
        ADD_FAILURE() << "an archive without settings was restored";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid backup file"));
    }
    EXPECT_FALSE(QDir(await(m_paths->restoreDirPath())).exists());
    EXPECT_EQ(container().read(configProvider), before);
    EXPECT_EQ(storedProfiles().size(), 1u);
}

TEST_F(BackupActionTest, ABackupTakenWhileTheDatabaseIsWrittenRestoresCleanly) {
    fillData();
    // Writes queued before and after the backup's copy; the copy lands between two of them.
    std::vector<QCoro::Task<Profile>> writes;
    // QCoro tasks start when they are called, so the 40 writes are under way before the backup
    // begins. They are kept in the vector to be awaited later.
    for (int i = 0; i < 40; ++i) {
        writes.push_back(container()
                             .notifier(profilesProvider)
                             ->putAwaited(Profile::normal(QStringLiteral("w%1").arg(i))));
    }
    const QString archive = await(action->backup());
    // Every write has to finish before the restore, or a late one would add a profile to the
    // restored set and blur the count.
    for (auto& write : writes) {
        await(std::move(write));
    }
    unpackBackupArchive(archive, at("unpacked"));
    {
        // The inner scope closes this connection before the restore begins.
        Session session(at("unpacked/database.sqlite"));
        auto check = session.prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), QStringLiteral("ok"));
    }
    // With the override strategy only the archived profiles remain, so the count below tells how
    // many writes the copy caught.
    container().notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.restoreStrategy = RestoreStrategy::override;
        return p;
    });
    placeArchive(archive);
    await(action->restore(RestoreOption::all));
    const size_t restored = storedProfiles().size();
    // The copy may fall anywhere among the writes: the profile from fillData() is always in it,
    // and at most 40 more, which gives 1 to 41.
    EXPECT_GE(restored, 1u);
    EXPECT_LE(restored, 41u);
}

} // namespace
} // namespace app::test
