// The WebDAV password lives in the secret store: start-up moves the one an earlier document held
// there and reads it back; the settings save keeps the store's entry in line with the bound
// account and never writes the password into the document; a restored account without its
// password sends nothing until the form has one.

#include "controller/dav_password.h"
#include "controller/settings_owner.h"
#include "settings/backup_state.h"
#include "state_fixture.h"
#include "support/files.h"
#include "support/webdav_test_server.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

const QString kSecret = QStringLiteral("hunter2-Qv7");

class DavPasswordTest : public SettingsStateFixture {
protected:
    // The settings as start-up reads them from the preference file.
    Config startUp() {
        const std::optional<Json> map = await(m_preferences->getConfigMap());
        EXPECT_TRUE(map);
        Config read = Config::realFromJson(*map);
        return await(
            withDavPassword(*m_preferences, m_storage, std::move(read), documentDavPassword(*map)));
    }
    QString fileText() { return QString::fromUtf8(contentOf(at("prefs.json"))); }
    QString entry() { return m_storage->value(davPasswordEntry()).value_or(QString()); }
    void setAccount(std::optional<DAVProps> account) {
        container->notifier(davSettingProvider)->setState(std::move(account));
    }
};

TEST_F(DavPasswordTest, AnEarlierDocumentsPasswordMovesIntoTheSecretStoreOnFirstRead) {
    await(m_preferences->saveConfig(Json::parse(
        R"({"davProps": {"uri": "https://dav.example/", "user": "alice", "password": ")" +
        kSecret.toStdString() + R"(", "fileName": "b.zip"}})")));
    ASSERT_TRUE(fileText().contains(kSecret));

    const Config first = startUp();
    ASSERT_TRUE(first.davProps);
    EXPECT_EQ(first.davProps->password, kSecret);
    EXPECT_EQ(first.davProps->fileName, "b.zip");
    EXPECT_FALSE(fileText().contains(kSecret)) << fileText().toStdString();
    EXPECT_EQ((*await(m_preferences->getConfigMap()))["davProps"]["password"], "");
    EXPECT_TRUE(entry().contains(kSecret));

    // The next start reads it from the store.
    EXPECT_EQ(startUp().davProps->password, kSecret);

    // A document naming another account gets no password from the store.
    Config other = first;
    other.davProps->user = QStringLiteral("mallory");
    await(m_preferences->saveConfig(toJsonValue(other)));
    EXPECT_EQ(startUp().davProps->password, QString());
}

TEST_F(DavPasswordTest, ALockedStoreLeavesTheEarlierDocumentAsItIs) {
    const Json old = Json::parse(
        R"({"davProps": {"uri": "https://dav.example/", "user": "alice", "password": ")" +
        kSecret.toStdString() + R"("}})");
    await(m_preferences->saveConfig(old));
    m_storage->failing = true;
    EXPECT_EQ(startUp().davProps->password, kSecret);
    EXPECT_EQ(*await(m_preferences->getConfigMap()), old);
}

TEST_F(DavPasswordTest, TheSettingsSaveStoresThePasswordAndNeverWritesItToTheDocument) {
    const auto owner = container->read(settingsOwnerProvider);
    owner->setPartsForTesting({.preferences = m_preferences.get()});
    owner->follow();
    // Runs the debounced save and waits until the file holds a document as asked.
    auto saved = [&](const std::function<bool(const Json&)>& done) {
        timers().advance(600ms);
        return runUntil([&] {
            const std::optional<Json> file =
                tryParseJson(contentOf(at("prefs.json")).toStdString());
            const std::string key = std::string(Preferences::kKeyPrefix) + "config";
            if (!file || !file->is_object() || !(*file)[key].is_string()) {
                return false;
            }
            const std::optional<Json> map = tryParseJson((*file)[key].get<std::string>());
            return map && done(*map);
        });
    };

    setAccount(DAVProps{"https://dav.example/", "alice", kSecret, "backup.zip"});
    ASSERT_TRUE(saved([](const Json& m) { return m["davProps"].is_object(); }));
    EXPECT_FALSE(fileText().contains(kSecret));
    EXPECT_EQ((*await(m_preferences->getConfigMap()))["davProps"]["password"], "");
    EXPECT_TRUE(runUntil([&] { return entry().contains(kSecret); }));

    setAccount(DAVProps{"https://dav.example/", "alice", "changed-Pw9", "other.zip"});
    ASSERT_TRUE(saved([](const Json& m) {
        return m["davProps"].is_object() && m["davProps"]["fileName"] == "other.zip";
    }));
    EXPECT_TRUE(runUntil([&] { return entry().contains("changed-Pw9"); }));
    EXPECT_FALSE(fileText().contains("changed-Pw9"));

    // Another account without its password (as a restore leaves it) drops the earlier entry.
    setAccount(DAVProps{"https://other.example/", "bob", "", "backup.zip"});
    ASSERT_TRUE(saved(
        [](const Json& m) { return m["davProps"].is_object() && m["davProps"]["user"] == "bob"; }));
    EXPECT_TRUE(runUntil([&] { return entry().isEmpty(); }));

    setAccount(DAVProps{"https://other.example/", "bob", kSecret, "bob.zip"});
    ASSERT_TRUE(saved([](const Json& m) {
        return m["davProps"].is_object() && m["davProps"]["fileName"] == "bob.zip";
    }));
    EXPECT_TRUE(runUntil([&] { return entry().contains(kSecret); }));
    setAccount(std::nullopt);
    ASSERT_TRUE(saved([](const Json& m) { return m["davProps"].is_null(); }));
    EXPECT_TRUE(runUntil([&] { return entry().isEmpty(); }));

    // A keyring that asks for its password holds no settings change back: the document lands at
    // once, and the password's entry follows once the keyring answers.
    m_storage->hold();
    setAccount(DAVProps{"https://dav.example/", "carol", "carols-Pw1", "c.zip"});
    ASSERT_TRUE(saved([](const Json& m) {
        return m["davProps"].is_object() && m["davProps"]["user"] == "carol";
    }));
    auto settings = container->notifier(appSettingProvider);
    settings->update([](AppSettingProps props) {
        props.disclaimerAccepted = true;
        return props;
    });
    ASSERT_TRUE(
        saved([](const Json& m) { return m["appSettingProps"]["disclaimerAccepted"] == true; }));
    EXPECT_TRUE(entry().isEmpty());
    m_storage->release();
    EXPECT_TRUE(runUntil([&] { return entry().contains("carols-Pw1"); }));
}

TEST_F(DavPasswordTest, AnAccountWithoutItsPasswordSendsNothingUntilTheFormHasOne) {
    WebDavTestServer server{QStringLiteral("alice"), kSecret};
    settings::BackupState page(*container);
    setAccount(DAVProps{server.address(), "alice", "", "backup.zip"});
    EXPECT_TRUE(page.bound());
    EXPECT_TRUE(page.passwordMissing());
    EXPECT_EQ(page.client(), nullptr);
    EXPECT_EQ(page.accountForEdit().value(QStringLiteral("password")).toString(), QString());
    ASSERT_TRUE(runUntil([&] { return page.reachable() == QVariant(false); }));
    EXPECT_TRUE(server.requests.isEmpty());

    page.saveAccount(server.address(), QStringLiteral("alice"), kSecret);
    EXPECT_FALSE(page.passwordMissing());
    ASSERT_TRUE(runUntil([&] { return page.reachable() == QVariant(true); }));
}

} // namespace
} // namespace app::test
