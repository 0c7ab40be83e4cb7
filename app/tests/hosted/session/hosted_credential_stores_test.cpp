/*
 * Checks how the session's credential, the remembered logins and the account snapshot become text
 * in a key-value storage and how they are read back. Most tests share one in-memory storage, write
 * through a store and then look at the raw text, or plant raw text and read it through the store.
 * That way both the stored format and the tolerance for damaged entries are pinned down. The last
 * tests cover a session bridge without effect here and the real secret store of the desktop.
 */
#include "hosted/session/hosted_credential_stores.h"

#include "hosted/hosted_test_storage.h"
#include "platform/secret_store.h"
#include "support/async.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::MemoryHostedValueStorage;

HostedLoginCredential storedLogin(const QString& origin, const QString& email,
                                  const QString& password = QStringLiteral("pw"), int64_t at = 1) {
    return {origin, email, password, at};
}

class CredentialStoresTest : public ::testing::Test {
protected:
    // Must stay above the two stores, whose initialisers use it. Both write into this one storage,
    // each under its own key.
    std::shared_ptr<MemoryHostedValueStorage> m_storage =
        std::make_shared<MemoryHostedValueStorage>();
    SecureHostedCredentialStore m_credentials{m_storage};
    SecureHostedLoginCredentialStore m_logins{m_storage};

    QList<HostedLoginCredential> storedLogins() { return test::await(m_logins.read()); }
    // Plants a document directly, bypassing write(), so that lists which the store itself would
    // refuse or never produce can be read.
    void putLogins(const Json& document) {
        m_storage->values[SecureHostedLoginCredentialStore::kKey] =
            QString::fromStdString(document.dump());
    }
};

TEST_F(CredentialStoresTest, CredentialRoundTripsAndReadsLeniently) {
    const HostedCredential credential{"https://api.example", "Bearer abc", 1700000000123};
    test::await(m_credentials.write(credential));
    // The whole text is compared because member order is part of the format, and so is the time,
    // which is written as a string and not as a number.
    EXPECT_EQ(m_storage->values[SecureHostedCredentialStore::kKey].toStdString(),
              R"({"api_base_url":"https://api.example","auth_data":"Bearer abc",)"
              R"("validated_at_epoch_ms":"1700000000123"})");
    EXPECT_EQ(test::await(m_credentials.read()), credential);

    struct Case {
        const char* stored;
        std::optional<int64_t> validatedAt; // none: reads as no credential
        // Whether the entry is still in the storage after the read.
        bool kept;
    };
    // An array nested 100,000 levels deep and never closed. The reader has to give up on it
    // without running out of stack, and it is then deleted like other text that is not JSON.
    const std::string deep = R"({"auth_data":)" + std::string(100'000, '[');
    // Text that cannot be parsed is deleted on reading, whereas valid JSON of the wrong kind, such
    // as "[1,2]", gives no credential but stays. A time may be a number or a string, and one that
    // is missing or unreadable becomes 0.
    const Case cases[] = {
        {deep.c_str(), std::nullopt, false},
        {R"({"api_base_url":"u","auth_data":"a","validated_at_epoch_ms":42})", 42, true},
        {R"({"api_base_url":"u","auth_data":"a","validated_at_epoch_ms":"soon"})", 0, true},
        {R"({"auth_data":"a"})", 0, true},
        {R"([1,2])", std::nullopt, true},
        {R"(not json)", std::nullopt, false},
        {"", std::nullopt, true},
    };
    for (const auto& c : cases) {
        m_storage->values[SecureHostedCredentialStore::kKey] = QString::fromUtf8(c.stored);
        const auto read = test::await(m_credentials.read());
        EXPECT_EQ(read.has_value(), c.validatedAt.has_value()) << c.stored;
        if (read && c.validatedAt) {
            EXPECT_EQ(read->validatedAtEpochMilliseconds, *c.validatedAt) << c.stored;
        }
        EXPECT_EQ(m_storage->values.count(SecureHostedCredentialStore::kKey) == 1, c.kept)
            << c.stored;
    }
    test::await(m_credentials.clear());
    test::await(m_credentials.clear()); // a missing entry is no error
    EXPECT_TRUE(m_storage->values.empty());
}

TEST_F(CredentialStoresTest, RememberedLoginsAreAtMostFiveWithoutRepeats) {
    Json list = Json::array();
    // Six logins, u0 to u5, are planted. Reading keeps the first five, so u4 is the last one and
    // u5 is dropped.
    for (int i = 0; i < 6; ++i) {
        list.push_back(
            storedLogin("https://api.example", QStringLiteral("u%1@x.y").arg(i)).toJson());
    }
    putLogins(Json{{"version", 1}, {"credentials", list}});
    auto read = storedLogins();
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read[4].email, u"u4@x.y");

    putLogins(Json::array({storedLogin("https://API.example/", " Me@X.y ").toJson(),
                           storedLogin("https://api.example", "me@x.y", "other").toJson(), 7,
                           storedLogin("https://api.example", "", "pw").toJson()}));
    read = storedLogins();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].email, u"Me@X.y");
    EXPECT_EQ(read[0].apiBaseUrl, u"https://api.example");

    for (const char* broken : {"not json", "{}", R"({"credentials":3})", "\"text\""}) {
        m_storage->values[SecureHostedLoginCredentialStore::kKey] = QString::fromUtf8(broken);
        EXPECT_TRUE(storedLogins().isEmpty()) << broken;
        // Unlike the credential store, this one leaves text that it cannot read in place.
        EXPECT_EQ(m_storage->values.count(SecureHostedLoginCredentialStore::kKey), 1u);
    }
}

TEST_F(CredentialStoresTest, RememberingMovesALoginToTheFrontAndRefusesInvalidOnes) {
    const QString origin = QStringLiteral("https://api.example");
    test::await(m_logins.write(storedLogin(origin, "a@x.y", "one")));
    test::await(m_logins.write(storedLogin(origin, "b@x.y")));
    test::await(m_logins.write(storedLogin(origin + "/", " A@X.Y ", " two ")));
    auto read = storedLogins();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].email, u"A@X.Y");
    EXPECT_EQ(read[0].password, u" two ");
    EXPECT_EQ(read[1].email, u"b@x.y");

    // 311 letters and the 9 characters of "@xxxxx.yy" make exactly 320, the longest e-mail
    // allowed. One more letter is too many, just as 4096 characters of password pass and 4097 do
    // not.
    const QString longEmail = QString(311, QLatin1Char('a')) + QStringLiteral("@xxxxx.yy");
    struct Case {
        HostedLoginCredential login;
        bool valid;
    };
    const Case cases[] = {
        {storedLogin(origin, "c@x.y", QString(4096, QLatin1Char('p'))), true},
        {storedLogin(origin, "c@x.y", QString(4097, QLatin1Char('p'))), false},
        {storedLogin(origin, "c@x.y", QString()), false},
        {storedLogin(origin, longEmail.left(320)), true},
        {storedLogin(origin, longEmail.left(320) + "z"), false},
        {storedLogin("  ", "c@x.y"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecureHostedLoginCredentialStore::isValid(c.login), c.valid);
    }
    const int writes = m_storage->writes;
    // An invalid login is refused before the storage is touched, so the write count does not move.
    // Removing an unknown login does not write either.
    EXPECT_THROW(test::await(m_logins.write(cases[1].login)), FormatError);
    EXPECT_EQ(m_storage->writes, writes);

    test::await(m_logins.remove(storedLogin(origin, "nobody@x.y")));
    EXPECT_EQ(m_storage->writes, writes);
    test::await(m_logins.remove(storedLogin("https://API.example", "B@x.y")));
    EXPECT_EQ(storedLogins().size(), 1);
}

TEST_F(CredentialStoresTest, SnapshotKeepsItsMemberOrderAndIgnoresWriteFailures) {
    SecureHostedAccountSnapshotStore snapshots(m_storage);
    HostedAccount account;
    account.email = "a@x.y";
    account.avatarUrl = "https://img.example/a.png";
    HostedSubscription subscription;
    subscription.subscribeUrl = " https://sub.example/s ";
    // The token must not get into the snapshot; its text is searched for it below. The
    // subscription URL is stored trimmed.
    subscription.token = "never stored";
    subscription.planName = "Standard";
    test::await(snapshots.write({"https://api.example", "Bearer a", account, subscription}));
    const auto text = m_storage->values[SecureHostedAccountSnapshotStore::kKey];
    EXPECT_TRUE(text.startsWith(
        R"({"api_base_url":"https://api.example","auth_data":"Bearer a","account":{"email")"));
    EXPECT_TRUE(text.contains(R"("subscribe_url":"https://sub.example/s","plan":{"name")"));
    EXPECT_FALSE(text.contains(u"never stored"));

    m_storage->failWrites = true;
    // A snapshot that cannot be written is given up quietly, but a failed clear is reported, since
    // old account data would otherwise stay behind unnoticed.
    EXPECT_NO_THROW(test::await(snapshots.write({})));
    EXPECT_ANY_THROW(test::await(snapshots.clear()));
}

TEST(NativeSessionBridge, CompletesAtOnceWithoutEffect) {
    EXPECT_FALSE(test::await(NativeIosSessionBridge::save()));
    EXPECT_FALSE(test::await(NativeIosSessionBridge::saveAccountSnapshot()));
    EXPECT_FALSE(test::await(NativeIosSessionBridge::saveNodeSnapshot()));
    EXPECT_TRUE(test::await(NativeIosSessionBridge::clear()));
}

// The desktop's real secret store (gnome-keyring under scripts/test). The entry name is unique
// so that tests running at the same time never share one; the session's own key is used by the
// restart test of the session.
TEST(PlatformHostedValueStorageTest, KeepsEntriesInTheSecretService) {
    if (std::getenv("APP_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "no Secret Service in this session (APP_TEST_SECRET_SERVICE unset)";
    }
    QTemporaryDir fallback;
    QTemporaryDir keys;
    // The fallback file and its key get separate temporary folders, so an empty fallback folder
    // later proves that nothing was written to the file.
    auto platformStore = std::make_shared<platform::PlatformSecureValueStorage>(
        fallback.path(), keys.path() + "/keys");
    PlatformHostedValueStorage storage(platformStore);
    const QString key = "hosted.test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The "ë" shows that text outside ASCII survives the way into the secret store and back.
    test::await(storage.write(key, QStringLiteral("Bearer sëcret")));
    EXPECT_EQ(platformStore->answeredBy(), platform::SecretStoreKind::secretService);
    EXPECT_EQ(test::await(storage.read(key)), QStringLiteral("Bearer sëcret"));
    EXPECT_TRUE(QDir(fallback.path()).isEmpty());
    test::await(storage.remove(key));
    // Removing an entry that is already gone must not be an error.
    test::await(storage.remove(key));
    EXPECT_EQ(test::await(storage.read(key)), std::nullopt);
}

} // namespace
} // namespace app
