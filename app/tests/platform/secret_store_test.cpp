/*
 * Tests the storage of secrets in an encrypted file, in the desktop's Secret Service, and in the
 * combination that prefers the service and falls back to the file. The fixture gives a test two
 * scratch folders, one for the data and one for the key, while a fake service shares its values
 * with the test so they can be seeded and inspected. Reopening a store on the same folders stands
 * for a later run of the program. The last tests cover a service that blocks, an exit during such
 * a call, and the real service where the session has one.
 */
#include "platform/secret_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

using app::platform::EncryptedFileStorage;
using app::platform::PlatformSecureValueStorage;
using app::platform::SecretStoreError;
using app::platform::SecretStoreKind;
using app::platform::SecretStoreTimeout;
using app::platform::SecureValueStorage;

namespace {

// A Secret Service stand-in that answers from memory or fails every call.
class FakeSecretService : public SecureValueStorage {
public:
    // The message names the service because the fallback test looks for org.freedesktop.secrets in
    // the notice the store gives out.
    std::optional<QString> read(const QString& entry) override {
        if (failing) {
            throw SecretStoreError("The name org.freedesktop.secrets was not provided");
        }
        const auto it = values.find(entry);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void write(const QString& entry, const QString& value) override {
        if (failing) {
            throw SecretStoreError("The name org.freedesktop.secrets was not provided");
        }
        values[entry] = value;
    }
    void remove(const QString& entry) override {
        if (failing) {
            throw SecretStoreError("The name org.freedesktop.secrets was not provided");
        }
        values.erase(entry);
    }
    bool failing = false;
    std::map<QString, QString> values;
};

// Keeps the data folder and the key's folder under separate temporary roots, so a listing of the
// data folder shows at once whether a key was put there.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_keyParent.isValid());
    }
    QString at(const QString& name) const { return m_dir.path() + "/" + name; }
    // The key's own folder, outside the data folder; created by the store.
    QString keys() const { return m_keyParent.path() + "/keys"; }
    QString keyFile() const { return keys() + "/secure_values.key"; }
    QByteArray contentOf(const QString& name) const {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    QTemporaryDir m_keyParent;
};

TEST_F(SecretStoreTest, EncryptedFileKeepsEntriesAcrossInstances) {
    {
        // The first store goes out of scope before the second opens, so the values read later can
        // only have come from disk.
        EncryptedFileStorage store(m_dir.path(), keys());
        EXPECT_EQ(store.read("a"), std::nullopt);
        EXPECT_TRUE(files().isEmpty()); // reading creates nothing
        store.write("a", "first secret");
        store.write("b", "second");
        store.write("a", "replaced secret");
    }
    EncryptedFileStorage again(m_dir.path(), keys());
    EXPECT_EQ(again.read("a"), QStringLiteral("replaced secret"));
    EXPECT_EQ(again.read("b"), QStringLiteral("second"));
    EXPECT_EQ(again.read("c"), std::nullopt);

    // The key is not in the data folder, so a copy of that folder cannot open the file.
    EXPECT_EQ(files(), (QStringList{"secure_values.bin"}));
    // Both values written for a contain the word secret, so finding it here would mean plain text
    // on disk.
    EXPECT_FALSE(contentOf("secure_values.bin").contains("secret"));
    for (const auto& [path, mode] : {std::pair{at("secure_values.bin"), 0600u},
                                     std::pair{keyFile(), 0600u}, std::pair{keys(), 0700u}}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << path.toStdString();
    }
}

TEST_F(SecretStoreTest, EncryptedFileThatCannotBeOpenedIsNeverOverwritten) {
    // One store object serves all the cases, so it must look at the disk again on each call: an
    // answer for a kept in memory would not throw.
    EncryptedFileStorage store(m_dir.path(), keys());
    store.write("a", "value");
    const QByteArray data = contentOf("secure_values.bin");
    const QByteArray key = [&] {
        QFile f(keyFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto putKey = [&](const QByteArray& bytes) {
        QFile f(keyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    QByteArray flipped = data;
    // Changing the lowest bit of the last byte keeps the length as it was, so only a check of the
    // content can notice it.
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 1);
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The keys tried are one cut to 31 bytes and a foreign one of 32, so a wrong size and wrong
    // content are both covered. With the key lost, making a new one on write would leave the
    // existing entries unreadable for good, so that case must throw as well.
    const std::vector<Case> cases = {
        {"damaged data", [&] { put("secure_values.bin", flipped); }},
        {"truncated data", [&] { put("secure_values.bin", data.left(10)); }},
        {"damaged key", [&] { putKey(key.left(31)); }},
        {"other key", [&] { putKey(QByteArray(32, 'k')); }},
        {"lost key", [&] { QFile::remove(keyFile()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Data and key are put back first, so that each case carries its own damage only.
        put("secure_values.bin", data);
        putKey(key);
        c.damage();
        const QByteArray damagedData = contentOf("secure_values.bin");
        EXPECT_THROW(store.read("a"), SecretStoreError);
        EXPECT_THROW(store.write("b", "new"), SecretStoreError);
        // Compared with the damaged bytes, not the original ones: the failed write must leave even
        // a broken file exactly as it found it.
        EXPECT_EQ(contentOf("secure_values.bin"), damagedData);
    }
}

TEST_F(SecretStoreTest, AKeyLeftBesideTheDataMovesToItsOwnFolder) {
    // An earlier version kept the key in the data folder.
    EncryptedFileStorage(m_dir.path(), m_dir.path()).write("a", "kept");
    ASSERT_TRUE(QFile::exists(at("secure_values.key")));

    EncryptedFileStorage store(m_dir.path(), keys());
    EXPECT_EQ(store.read("a"), QStringLiteral("kept"));
    EXPECT_EQ(files(), (QStringList{"secure_values.bin"}));
    EXPECT_TRUE(QFile::exists(keyFile()));
    store.write("b", "new");
    // A fresh instance still decrypts the older entry after the write, which shows that the key
    // was moved and not replaced.
    EXPECT_EQ(EncryptedFileStorage(m_dir.path(), keys()).read("a"), QStringLiteral("kept"));
}

TEST_F(SecretStoreTest, WithoutAKeyFolderTheFileIsNotUsed) {
    // A missing key folder must not lead to a key beside the data, so both calls throw and no file
    // appears.
    EncryptedFileStorage store(m_dir.path(), QString());
    EXPECT_THROW(store.write("a", "value"), SecretStoreError);
    EXPECT_THROW(store.read("a"), SecretStoreError);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(SecretStoreTest, FallsBackToTheFileWhenTheSecretServiceFails) {
    auto service = std::make_shared<FakeSecretService>();
    service->failing = true;
    PlatformSecureValueStorage store(m_dir.path(), keys(), service);
    EXPECT_EQ(store.answeredBy(), std::nullopt);
    EXPECT_EQ(store.read("k"), std::nullopt);
    EXPECT_EQ(store.answeredBy(), SecretStoreKind::encryptedFile);
    store.write("k", "v");
    EXPECT_EQ(store.read("k"), QStringLiteral("v"));

    const auto notice = store.takeFallbackNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->contains("org.freedesktop.secrets"));
    EXPECT_EQ(store.takeFallbackNotice(), std::nullopt);

    // Once given up, the service is not asked again in this process, even when it recovers.
    service->failing = false;
    store.write("k2", "v2");
    EXPECT_TRUE(service->values.empty());
    EXPECT_EQ(EncryptedFileStorage(m_dir.path(), keys()).read("k2"), QStringLiteral("v2"));
}

TEST_F(SecretStoreTest, UsesTheSecretServiceWhileItAnswers) {
    auto service = std::make_shared<FakeSecretService>();
    PlatformSecureValueStorage store(m_dir.path(), keys(), service);
    store.write("k", "v");
    EXPECT_EQ(service->values["k"], "v");
    EXPECT_EQ(store.read("k"), QStringLiteral("v"));
    EXPECT_EQ(store.answeredBy(), SecretStoreKind::secretService);
    EXPECT_EQ(store.takeFallbackNotice(), std::nullopt);
    EXPECT_TRUE(files().isEmpty());
}

// A removed entry is gone from both stores, so that no earlier copy in the file comes back.
TEST_F(SecretStoreTest, RemovalReachesBothStoresAndToleratesMissingEntries) {
    {
        PlatformSecureValueStorage earlier(m_dir.path(), keys(), [] {
            auto failing = std::make_shared<FakeSecretService>();
            failing->failing = true;
            return failing;
        }());
        earlier.write("k", "left in the file");
        earlier.write("other", "kept");
    }
    auto service = std::make_shared<FakeSecretService>();
    service->values["k"] = "in the service";
    PlatformSecureValueStorage store(m_dir.path(), keys(), service);
    store.remove("k");
    // The service's own copy is gone, so a copy left in the file would be found by the fallback
    // lookup and come back here.
    EXPECT_EQ(store.read("k"), std::nullopt);
    EXPECT_EQ(store.read("other"), QStringLiteral("kept"));
    EXPECT_NO_THROW(store.remove("never stored"));

    // These folders do not exist yet: removing must not create a data file just to take nothing
    // out of it.
    EncryptedFileStorage file(m_dir.path() + "/fresh", keys() + "-fresh");
    EXPECT_NO_THROW(file.remove("nothing here"));
    EXPECT_TRUE(QDir(m_dir.path() + "/fresh").entryList(QDir::Files).isEmpty());
}

TEST_F(SecretStoreTest, FindsEntriesAnEarlierRunLeftInTheFile) {
    EncryptedFileStorage(m_dir.path(), keys()).write("k", "from a run without the service");
    auto service = std::make_shared<FakeSecretService>();
    PlatformSecureValueStorage store(m_dir.path(), keys(), service);
    EXPECT_EQ(store.read("k"), QStringLiteral("from a run without the service"));
    // The kind follows the store that held the entry, so it says file here although the service
    // did not fail.
    EXPECT_EQ(store.answeredBy(), SecretStoreKind::encryptedFile);
    EXPECT_EQ(store.read("missing"), std::nullopt);
}

// Against the desktop's real Secret Service (scripts/run-tests starts gnome-keyring).
// A keyring that waits for its password until the test lets it answer.
class HeldSecretService : public FakeSecretService {
public:
    // Blocks before touching the values, so a held call changes nothing until the release. remove
    // is not overridden and does not wait.
    std::optional<QString> read(const QString& entry) override {
        hold();
        return FakeSecretService::read(entry);
    }
    void write(const QString& entry, const QString& value) override {
        hold();
        FakeSecretService::write(entry, value);
    }
    // The flag changes under the mutex so that a waiter cannot check it and fall asleep between
    // the change and the wake. Calls made after this pass straight through.
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_wake.notify_all();
    }

private:
    void hold() {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wakes and also calls that begin after the release, for
        // which no notification will come.
        m_wake.wait(lock, [this] { return !m_held; });
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_held = true;
};

// A keyring that asks for its password while nobody answers: the call is given up at its time
// limit instead of waiting for good, and the store stays the keyring, which still holds the
// entries once it is unlocked.
TEST_F(SecretStoreTest, ACallTheKeyringDoesNotAnswerEndsAtItsTimeLimit) {
    auto service = std::make_shared<HeldSecretService>();
    service->values["a"] = "in the keyring";
    PlatformSecureValueStorage store(m_dir.path(), keys(), service, std::chrono::milliseconds(300));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(store.write("b", "typed while locked"), SecretStoreTimeout);
    EXPECT_THROW(store.read("a"), SecretStoreTimeout);
    // Each call should end after about 300 ms, some 600 ms together, so this bound leaves room for
    // a slow machine and still catches a call that waits far beyond its limit.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(files().isEmpty()) << "nothing went to the file instead";
    // A timeout does not count as a failed service: neither the file nor the notice may come into
    // play, or entries would be split between two stores.
    EXPECT_FALSE(store.takeFallbackNotice());

    service->release();
    EXPECT_EQ(store.read("a"), QString("in the keyring"));
    EXPECT_EQ(store.answeredBy(), SecretStoreKind::secretService);
}

// SIGTERM while a worker of Qt's thread pool waits on a keyring that never answers: Qt's exit
// waits for its workers, yet the process ends at once, long before the call's own limit.
TEST(SecretStoreExit, TheExitDoesNotWaitForAKeyringThatNeverAnswers) {
    QProcess probe;
    probe.start(QStringLiteral(SECRET_EXIT_PROBE), {});
    ASSERT_TRUE(probe.waitForStarted());
    // The probe's line tells that its call is under way; terminating sooner would test an ordinary
    // exit.
    ASSERT_TRUE(probe.waitForReadyRead(10000));
    EXPECT_EQ(probe.readLine().trimmed(), "waiting on the keyring");
    QElapsedTimer clock;
    clock.start();
    probe.terminate();
    const bool ended = probe.waitForFinished(10000);
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still waiting in the thread pool's shutdown";
    EXPECT_LT(clock.elapsed(), 5000);
    // A process that dies of SIGTERM itself is reported as CrashExit, so a normal exit with code 0
    // shows that the probe handled the signal and shut down in order.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAll().trimmed(), "the call was given up");
}

TEST_F(SecretStoreTest, RealSecretServiceRoundTrip) {
    if (std::getenv("APP_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "no Secret Service in this session (APP_TEST_SECRET_SERVICE unset)";
    }
    // A random name keeps the run apart from whatever the keyring already holds, which the first
    // read relies on.
    const QString entry = "test." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    app::platform::SecretServiceStorage service;
    EXPECT_EQ(service.read(entry), std::nullopt);
    service.write(entry, "first");
    service.write(entry, "sëcond");
    EXPECT_EQ(service.read(entry), QStringLiteral("sëcond"));

    PlatformSecureValueStorage store(m_dir.path(), keys());
    EXPECT_EQ(store.read(entry), QStringLiteral("sëcond"));
    store.write(entry + ".2", "third");
    EXPECT_EQ(store.answeredBy(), SecretStoreKind::secretService);
    EXPECT_EQ(service.read(entry + ".2"), QStringLiteral("third"));
    EXPECT_EQ(store.takeFallbackNotice(), std::nullopt);
    EXPECT_TRUE(files().isEmpty());

    store.remove(entry);
    store.remove(entry + ".2");
    store.remove(entry + ".never-stored");
    EXPECT_EQ(service.read(entry), std::nullopt);
    EXPECT_EQ(store.read(entry + ".2"), std::nullopt);
}

} // namespace
