#include "controller/backup_action.h"
#include "providers/app/flags.h"
#include "settings/backup_state.h"
#include "state_fixture.h"
#include "support/fake_file_dialogs.h"
#include "support/files.h"
#include "support/webdav_test_server.h"

#include <QSignalSpy>

namespace app::test {
namespace {

using settings::BackupState;
using settings::backupTestSeams;

const QString kUser = QStringLiteral("page-user");
const QString kPassword = QStringLiteral("page-pw-Zx81");

class BackupStateTest : public SettingsStateFixture {
protected:
    void SetUp() override {
        SettingsStateFixture::SetUp();
        BackupActionHooks hooks;
        hooks.files = m_files.get();
        hooks.preferences = m_preferences.get();
        await(m_preferences->setVersion());
        hooks.locations = [this] { return BackupLocations::of(*m_paths); };
        hooks.tempFile = [this]() -> QCoro::Task<QString> {
            co_return at("tmp/archive") + QString::number(++m_temps);
        };
        container->read(backupActionProvider)->setHooks(hooks);
        backupTestSeams() = {};
        backupTestSeams().davOptions = [] {
            DAVClientOptions o;
            o.folderName = [] { return QStringLiteral("Lumeri"); };
            return o;
        };
        backupTestSeams().backupFilePath = [this] { return m_paths->backupFilePath(); };
    }
    void TearDown() override {
        m_page.reset();
        backupTestSeams() = {};
        SettingsStateFixture::TearDown();
    }

    BackupState& page() {
        if (!m_page) {
            m_page = std::make_unique<BackupState>(*container);
        }
        return *m_page;
    }
    void bind(const QString& password = kPassword) {
        page().saveAccount(m_server.address(), kUser, password);
    }
    // Each ping asks OPTIONS of the address once (no login needed for it).
    int pings() const { return int(m_server.requests.count(QStringLiteral("OPTIONS /"))); }
    bool waitFinished(QSignalSpy& spy) {
        return runUntil([&] { return !spy.isEmpty(); });
    }

    WebDavTestServer m_server{kUser, kPassword};
    std::unique_ptr<BackupState> m_page;
    InstalledFileDialogs m_dialogs;
    int m_temps = 0;
};

TEST_F(BackupStateTest, OnlyAChangedAccountPingsAndTheMarkerFollowsTheNewestAnswer) {
    EXPECT_FALSE(page().bound());
    EXPECT_FALSE(page().reachable().isValid());
    bind();
    EXPECT_TRUE(page().bound());
    EXPECT_EQ(page().user(), kUser);
    ASSERT_TRUE(runUntil([&] { return page().reachable().isValid(); }));
    EXPECT_TRUE(page().reachable().toBool());
    EXPECT_EQ(pings(), 1);

    // The file name alone, and a save of the same account (which resets the name), ask nothing.
    page().setFileName(QStringLiteral("other.zip"));
    EXPECT_EQ(page().fileName(), QStringLiteral("other.zip"));
    bind();
    EXPECT_EQ(page().fileName(), QStringLiteral("backup.zip"));
    QCoreApplication::processEvents();
    EXPECT_EQ(pings(), 1);

    // Deleting: no client answers, so unreachable; a new account shows that until it answers.
    page().deleteAccount();
    EXPECT_FALSE(page().bound());
    ASSERT_TRUE(runUntil([&] { return page().reachable() == QVariant(false); }));
    bind(QStringLiteral("wrong"));
    EXPECT_EQ(page().reachable(), QVariant(false));
    ASSERT_TRUE(runUntil([&] { return pings() == 2; }));
    QCoreApplication::processEvents();
    bind();
    ASSERT_TRUE(runUntil([&] { return page().reachable() == QVariant(true); }));
}

TEST_F(BackupStateTest, TheFormRefusesEmptyFieldsAndAddressesThatAreNoUrl) {
    struct Row {
        const char* field;
        const char* text;
        const char* error;
    };
    for (const Row row :
         {Row{"address", "", "Please enter a valid WebDAV address"},
          Row{"address", "dav.example", "Please enter a valid WebDAV address"},
          Row{"address", "file:///dav", "Please enter a valid WebDAV address"},
          Row{"address", "ftp://dav.example", ""}, Row{"address", "https://dav.example/remote", ""},
          Row{"account", "", "Account cannot be empty"}, Row{"account", " ", ""},
          Row{"password", "", "Password cannot be empty"}, Row{"password", " x ", ""}}) {
        EXPECT_EQ(page().formError(row.field, row.text), QString::fromUtf8(row.error))
            << row.field << " " << row.text;
    }
    page().saveAccount("dav.example", kUser, kPassword);
    EXPECT_FALSE(page().bound());
}

TEST_F(BackupStateTest, AWebDavBackupUploadsAndRemovesItsArchiveAndARestoreBringsItBack) {
    bind();
    QSignalSpy finished(&page(), &BackupState::finished);
    page().backupOnWebDAV();
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"backupOnWebDAV", true}));
    ASSERT_TRUE(m_server.file("/Lumeri/backup.zip"));
    EXPECT_EQ(QDir(at("tmp")).entryList(QDir::Files), QStringList());
    ASSERT_TRUE(runUntil([&] { return !m_feedback->messages.empty(); }));
    EXPECT_EQ(m_feedback->messages.back().request.message, QStringLiteral("Backup success"));

    page().restoreOnWebDAV(QStringLiteral("all"));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"restoreOnWebDAV", true}));
    // The restored account is this one: its password stays.
    EXPECT_EQ(container->read(davSettingProvider)->password, kPassword);
}

TEST_F(BackupStateTest, AFailedDownloadStopsBeforeTheRestoreAndKeepsTheLocalArchive) {
    bind();
    const QString local = await(m_paths->backupFilePath());
    put(local, "earlier archive");
    const Config before = container->read(configProvider);
    QSignalSpy finished(&page(), &BackupState::finished);
    page().restoreOnWebDAV(QStringLiteral("all"));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"restoreOnWebDAV", false}));
    EXPECT_EQ(contentOf(local), QByteArray("earlier archive"));
    EXPECT_EQ(container->read(configProvider), before);
    ASSERT_TRUE(runUntil([&] { return !m_feedback->messages.empty(); }));
    EXPECT_EQ(m_feedback->messages.back().request.title, QStringLiteral("Restore"));
    EXPECT_FALSE(m_feedback->messages.back().request.message.contains(kPassword));
}

TEST_F(BackupStateTest, ACancelledPickOrSaveEndsQuietlyWithoutTheLoadingIndicator) {
    m_dialogs->saveAnswer = std::nullopt;
    bool loadingSeen = false;
    auto watch = container->listen(loadingProvider(LoadingTag::backup_restore),
                                   [&](const bool&, const bool& on) { loadingSeen |= on; });
    QSignalSpy finished(&page(), &BackupState::finished);
    page().restoreOnLocal(QStringLiteral("onlyProfiles"));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"restoreOnLocal", false}));
    EXPECT_EQ(m_dialogs->picks, 1);
    EXPECT_FALSE(loadingSeen);

    page().backupOnLocal();
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"backupOnLocal", false}));
    EXPECT_TRUE(m_dialogs->savedName.endsWith(QStringLiteral(".zip")));
    EXPECT_FALSE(QFile::exists(m_dialogs->savedFromPath));
    EXPECT_TRUE(m_feedback->messages.empty());
}

TEST_F(BackupStateTest, APickedArchiveReplacesTheEarlierOneAndIsRestoredAndOnlyTheCopyGoes) {
    // An archive of this client, made first.
    const QString made = await(container->read(backupActionProvider)->backup());
    const QString picked = at("picked.zip");
    ASSERT_TRUE(QFile::rename(made, picked));
    const QByteArray archive = contentOf(picked);
    put(await(m_paths->backupFilePath()), "earlier archive");
    m_dialogs->picked = picked;
    QSignalSpy finished(&page(), &BackupState::finished);
    page().restoreOnLocal(QStringLiteral("all"));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"restoreOnLocal", true}));
    // The user's file stays; the client's copy of it, applied, does not.
    EXPECT_EQ(contentOf(picked), archive);
    EXPECT_FALSE(QFile::exists(await(m_paths->backupFilePath())));
}

} // namespace
} // namespace app::test
