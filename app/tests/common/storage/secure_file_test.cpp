/*
 * Drives SecureFileStore against a temporary directory tree, an in-memory secret store and faked
 * environment paths. Each test gets its own tree and store from the fixture, awaits the store's
 * coroutines, then compares three things: the returned bytes or failure text, the raw file on
 * disk, and what the secret store holds. The store loads its key on first use, so tests that need
 * another key state build a second SecureFileStore on the same paths with different storage. The
 * later tests plant leftover files and symbolic links by name, then check what cleanup and dispose
 * remove, restore or leave.
 */
#include "common/data/json.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "platform/aes_gcm.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/files.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using app::Json;
using app::SecureFileException;
using app::SecureFileStore;
using app::test::await;
using app::test::contentOf;
using app::test::FakePathService;
using app::test::put;

namespace {

// The secret store in memory; it can be made to fail.
using FakeStorage = app::test::MemorySecretStore;

// Qt's decoder skips invalid characters by default, so this suits values the store wrote itself;
// it proves nothing about how strictly the store decodes.
QByteArray fromBase64Url(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text), QByteArray::Base64UrlEncoding);
}

// Padding is dropped because the store rejects it: 32 bytes give 43 characters, where the padded
// form would have 44.
std::string toBase64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// Runs the task to its end and turns the failure into text that EXPECT_EQ can compare. Only
// SecureFileException is caught; another exception type leaves the helper and fails the test.
template <class T>
std::string secureFailure(QCoro::Task<T>&& task) {
    try {
        await(std::move(task));
    } catch (const SecureFileException& e) {
        return e.message().toStdString();
    }
    // Returned when the task succeeds. It matches none of the expected messages, so an unexpected
    // success shows up as a readable mismatch.
    return "<no SecureFileException>";
}

const std::string secure_file_key_lost = app::secure_file::kKeyLost;

// Members are destroyed in reverse order: the store goes before the paths it was built from, and
// the temporary tree goes after both.
class SecureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_service->systemTemp = at("tmp");
        m_service->support = FakePathService::answer(at("data"));
        m_service->env["XDG_RUNTIME_DIR"] = at("run");
        m_service->env["XDG_CONFIG_HOME"] = at("config");
        // Only the runtime directory is made here. The data folder does not exist yet, so a test
        // that uses system calls or QFile directly in it has to create it first.
        QDir().mkpath(at("run"));
        m_paths = std::make_unique<app::AppPath>(m_service);
        m_store = std::make_unique<SecureFileStore>(*m_paths, m_storage);
    }

    QString at(const QString& relative) const { return m_root.path() + "/" + relative; }
    QString data(const QString& relative) const { return at("data/" + relative); }
    // at() throws when there is no entry, so a test must have used the store, or set a key, before
    // calling this.
    QString storedKey() const { return m_storage->values.at(SecureFileStore::keyEntryName()); }
    // Lists one folder without descending. Hidden files are included so that a leftover with a
    // leading dot would be noticed, and QDir's default sorting by name lets tests compare the
    // result with a fixed list.
    QStringList filesBelow(const QString& dir) const {
        QStringList names;
        for (const auto& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
            names << info.fileName();
        }
        return names;
    }

    app::test::ScopedBrand m_brand;
    QTemporaryDir m_root;
    std::shared_ptr<FakePathService> m_service = std::make_shared<FakePathService>();
    std::shared_ptr<FakeStorage> m_storage = std::make_shared<FakeStorage>();
    std::unique_ptr<app::AppPath> m_paths;
    std::unique_ptr<SecureFileStore> m_store;
};

TEST_F(SecureFileTest, WritesAnEnvelopeAndReadsItBack) {
    const QString path = data("profiles/1.yaml");
    const QByteArray plain = "proxies:\n  - name: a\n";
    await(m_store->writePath(path, plain));
    EXPECT_EQ(await(m_store->readPath(path)), plain);

    const QByteArray text = contentOf(path);
    // The plaintext holds spaces and line breaks, so finding none shows both that it is not stored
    // as it was and that the JSON is in compact form.
    EXPECT_FALSE(text.contains(' ') || text.contains('\n'));
    const Json envelope = Json::parse(text.toStdString());
    std::vector<std::string> keys;
    // The names are collected in iteration order, so the comparison fixes the order of the members
    // as well as their set.
    for (const auto& [k, v] : envelope.items()) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "v", "alg", "nonce", "ciphertext", "tag"}));
    EXPECT_EQ(envelope["format"], "varnel.secure-file");
    EXPECT_EQ(envelope["v"], 1);
    EXPECT_EQ(envelope["alg"], "A256GCM");

    // Anyone holding the key and the label opens it: this is what the core does.
    const QByteArray key = fromBase64Url(storedKey().toStdString());
    // A 32-byte key is 256 bits, and at 6 bits a character that takes 43 characters (42 would
    // carry only 252). The size is asserted because the decryption below depends on it.
    ASSERT_EQ(key.size(), 32);
    EXPECT_EQ(storedKey().size(), 43);
    // The label is not a member of the envelope, so a reader has to know it as well as the key.
    // Changing it would leave existing files unreadable.
    const auto opened = app::platform::aesGcmOpen(
        key, fromBase64Url(envelope["nonce"]), "varnel.secure-file.v1.A256GCM",
        fromBase64Url(envelope["ciphertext"]), fromBase64Url(envelope["tag"]));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, plain);
    // The core gets the key in its stored text form, not as raw bytes.
    EXPECT_EQ(await(m_store->keyForCore()), storedKey());
}

// Content and key are the same in both calls, so only the nonce can differ. Reusing a nonce under
// one key breaks both the secrecy and the authentication of GCM.
TEST_F(SecureFileTest, EachWriteUsesAFreshNonce) {
    const QString a = await(m_store->encrypt("same"));
    const QString b = await(m_store->encrypt("same"));
    EXPECT_NE(Json::parse(a.toStdString())["nonce"], Json::parse(b.toStdString())["nonce"]);
}

// The compact form this store writes is read by a shortcut; every other spelling JSON allows
// (the core's, an editor's) reads the same.
TEST_F(SecureFileTest, ReadsEnvelopesInAnySpellingOfTheirJson) {
    const QByteArray plain = "rules:\n  - MATCH,DIRECT\n";
    const Json envelope = Json::parse(await(m_store->encrypt(plain)).toStdString());
    // Json keeps insertion order, so filling the object from tag to format reverses the order the
    // store writes.
    Json reordered = Json::object();
    for (const char* key : {"tag", "ciphertext", "nonce", "alg", "v", "format"}) {
        reordered[key] = envelope[key];
    }
    std::string escaped = envelope.dump();
    const std::string nonce = envelope["nonce"].get<std::string>();
    escaped.replace(escaped.find(nonce), 1,
                    "\\u00" + QByteArray(1, nonce[0]).toHex().toStdString());
    // In turn: compact, indented by two, surrounded by whitespace, reversed members, and one
    // escaped character.
    for (const std::string& text : {envelope.dump(), envelope.dump(2), " " + envelope.dump() + "\n",
                                    reordered.dump(), escaped}) {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(await(m_store->decrypt(QString::fromStdString(text))), plain);
    }
}

TEST_F(SecureFileTest, ReadsAnEmptyFileAsNothingAndLeavesIt) {
    // An empty file is neither damage nor something to convert: encrypt refuses empty content, so
    // there is no envelope for it.
    put(data("empty.yaml"), "");
    EXPECT_TRUE(await(m_store->readPath(data("empty.yaml"))).isEmpty());
    EXPECT_EQ(contentOf(data("empty.yaml")), "");
}

TEST_F(SecureFileTest, ConvertsPlaintextOfAnOlderVersionOnFirstRead) {
    // What must still count as plaintext: YAML, a JSON object without a format member, bytes that
    // are not UTF-8, and an object whose first name merely begins like format. The last one is the
    // near miss of the file cut to {"form in the damage test below, which is reported as an
    // envelope.
    const std::vector<QByteArray> olderFiles = {
        "mixed-port: 7890\nproxies: []\n",
        R"({"proxies":[],"note":"a JSON object without a format member"})",
        QByteArray("\xff\xfe binary bytes"),
        " \n{\"form\": 1}",
    };
    for (const QByteArray& plain : olderFiles) {
        SCOPED_TRACE(plain.toStdString());
        const QString path = data("profiles/old.yaml");
        put(path, plain);
        // The first read returns the old bytes and rewrites the file as an envelope; the second
        // read below then goes through decryption and must give the same bytes.
        EXPECT_EQ(await(m_store->readPath(path)), plain);
        EXPECT_EQ(Json::parse(contentOf(path).toStdString())["format"], "varnel.secure-file");
        EXPECT_EQ(await(m_store->readPath(path)), plain);
    }
}

TEST_F(SecureFileTest, RejectsMalformedEnvelopesWithoutTouchingTheFile) {
    const QString good = await(m_store->encrypt("content"));
    const Json base = Json::parse(good.toStdString());
    // Each case changes its own copy of the valid envelope, so changes do not add up from one case
    // to the next.
    const auto with = [&](const std::function<void(Json&)>& change) {
        Json j = base;
        change(j);
        return j;
    };
    const QByteArray nonce = fromBase64Url(base["nonce"]);
    const QByteArray tag = fromBase64Url(base["tag"]);
    QByteArray flippedCipher = fromBase64Url(base["ciphertext"]);
    // Flipping one bit keeps the length and the encoding valid, so only the authentication check
    // can reject the result.
    flippedCipher[0] = char(flippedCipher[0] ^ 1);
    QByteArray flippedTag = tag;
    // Index 15 is the last byte of the 16-byte tag, so a comparison that stopped early would miss
    // this change.
    flippedTag[15] = char(flippedTag[15] ^ 0x80);

    // The message tells two kinds of failure apart. "Invalid secure file bytes" means a member is
    // not text, is empty or is not unpadded base64url. "Invalid secure file envelope" means the
    // members, version, algorithm or decoded lengths are wrong, or authentication failed.
    struct Case {
        const char* name;
        Json envelope;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a seventh member", with([](Json& j) { j["extra"] = 1; }), "Invalid secure file envelope"},
        {"version 2", with([](Json& j) { j["v"] = 2; }), "Invalid secure file envelope"},
        {"another algorithm", with([](Json& j) { j["alg"] = "A128GCM"; }),
         "Invalid secure file envelope"},
        {"a member missing", with([](Json& j) { j.erase("tag"); }), "Invalid secure file envelope"},
        {"padded nonce", with([](Json& j) { j["nonce"] = j["nonce"].get<std::string>() + "="; }),
         "Invalid secure file bytes"},
        {"nonce not text", with([](Json& j) { j["nonce"] = 5; }), "Invalid secure file bytes"},
        {"empty ciphertext", with([](Json& j) { j["ciphertext"] = ""; }),
         "Invalid secure file bytes"},
        {"bad alphabet", with([](Json& j) { j["tag"] = "!!!!"; }), "Invalid secure file bytes"},
        {"short nonce", with([&](Json& j) { j["nonce"] = toBase64Url(nonce.left(11)); }),
         "Invalid secure file envelope"},
        {"short tag", with([&](Json& j) { j["tag"] = toBase64Url(tag.left(15)); }),
         "Invalid secure file envelope"},
        {"changed ciphertext", with([&](Json& j) { j["ciphertext"] = toBase64Url(flippedCipher); }),
         "Invalid secure file envelope"},
        {"changed tag", with([&](Json& j) { j["tag"] = toBase64Url(flippedTag); }),
         "Invalid secure file envelope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = QByteArray::fromStdString(c.envelope.dump());
        EXPECT_EQ(secureFailure(m_store->decrypt(QString::fromUtf8(text))), c.message);
        // The same text goes through readPath too, where the danger is different: taken for old
        // plaintext, it would be encrypted again and the damaged original overwritten.
        put(data("damaged.yaml"), text);
        EXPECT_EQ(secureFailure(m_store->readPath(data("damaged.yaml"))), c.message);
        EXPECT_EQ(contentOf(data("damaged.yaml")), text);
    }
    // Empty text is an error for decrypt, although readPath returns an empty file as empty
    // content.
    EXPECT_EQ(secureFailure(m_store->decrypt("")), "Invalid secure file envelope");
    EXPECT_EQ(secureFailure(m_store->decrypt("[1,2]")), "Invalid secure file envelope");
}

TEST_F(SecureFileTest, ADamagedEnvelopeIsReportedAndLeftAsItIs) {
    const QByteArray good = await(m_store->encrypt("mixed-port: 7890\n")).toUtf8();
    QByteArray zeroedByte = good;
    zeroedByte[good.size() / 2] = '\0';
    // None of these may pass for plaintext, or the first read would convert the damage. The
    // six-byte cut leaves {"form, which is still recognised as the start of an envelope. The text
    // with NUL bytes is 11 characters plus 3 NULs; its length of 14 is given because the
    // constructor would otherwise stop at the first NUL. A byte-order mark or whitespace before
    // the brace must not hide an envelope either.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated by a byte", good.chopped(1)},
        {"cut in half", good.left(good.size() / 2)},
        {"cut inside its opening", good.left(6)},
        {"zero-filled", QByteArray(good.size(), '\0')},
        {"one byte zeroed", zeroedByte},
        {"spaced out and truncated", "  {\n \"format\" : \"varnel.secure-file\", \"v\": 1"},
        {"NUL bytes in text", QByteArray("mode: rule\n\0\0\0", 14)},
        {"cut in half after a byte-order mark", "\xEF\xBB\xBF" + good.left(good.size() / 2)},
        {"spaced out and cut after a byte-order mark",
         "\xEF\xBB\xBF \n{\"format\":\"varnel.secure-file\",\"v\":1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(data("damaged.yaml"), c.bytes);
        EXPECT_EQ(secureFailure(m_store->readPath(data("damaged.yaml"))),
                  "Invalid secure file envelope");
        EXPECT_EQ(contentOf(data("damaged.yaml")), c.bytes);
    }
}

TEST_F(SecureFileTest, AnEnvelopeOfAnotherKeyIsNeverTakenForPlaintext) {
    await(m_store->writePath(data("config.yaml"), "secret"));
    const QByteArray before = contentOf(data("config.yaml"));

    auto otherStorage = std::make_shared<FakeStorage>();
    // This key has the right length and encoding, so it loads normally and the failure comes from
    // decrypting with the wrong key.
    otherStorage->values[SecureFileStore::keyEntryName()] =
        QString::fromStdString(toBase64Url(QByteArray(32, '\x5a')));
    SecureFileStore other(*m_paths, otherStorage);
    EXPECT_EQ(secureFailure(other.readPath(data("config.yaml"))), "Invalid secure file envelope");
    EXPECT_EQ(contentOf(data("config.yaml")), before);
}

// A key gone from the secret store while files encrypted with it remain (a profile, a script,
// the core's configuration) is lost, not new: no key is made that would leave them unreadable
// for good, every use says so, and the files stay. A data folder without envelopes gets a key.
TEST_F(SecureFileTest, AKeyLostFromTheSecretStoreIsNeverReplaced) {
    // One file in each place where an envelope must be noticed: the data folder itself, profiles
    // and scripts.
    for (const QString& file : {QStringLiteral("config.yaml"), QStringLiteral("profiles/1.yaml"),
                                QStringLiteral("scripts/2.js")}) {
        SCOPED_TRACE(file.toStdString());
        // Clears the previous round, so that the only envelope present is the one in the folder
        // being tried.
        QDir(data("")).removeRecursively();
        QDir().mkpath(data("profiles"));
        QDir().mkpath(data("scripts"));
        await(m_store->writePath(data(file), "secret"));
        const QByteArray before = contentOf(data(file));

        // A new, empty storage stands for the lost key, while m_storage still holds the key that
        // wrote the file.
        auto emptied = std::make_shared<FakeStorage>();
        SecureFileStore after(*m_paths, emptied);
        EXPECT_EQ(secureFailure(after.readPath(data(file))), secure_file_key_lost);
        EXPECT_EQ(secureFailure(after.writePath(data("profiles/3.yaml"), "new")),
                  secure_file_key_lost);
        EXPECT_EQ(secureFailure(after.keyForCore()), secure_file_key_lost);
        // Shows that no new key was stored, even after a read, a write and a request for the
        // core's key.
        EXPECT_TRUE(emptied->values.empty());
        EXPECT_EQ(contentOf(data(file)), before);
        EXPECT_FALSE(QFile::exists(data("profiles/3.yaml")));
    }

    // Plaintext and other files are no envelopes: a first start makes its key.
    QDir(data("")).removeRecursively();
    QDir().mkpath(data("profiles"));
    put(data("profiles/4.yaml"), "proxies: []\n");
    auto fresh = std::make_shared<FakeStorage>();
    SecureFileStore first(*m_paths, fresh);
    EXPECT_EQ(await(first.readPath(data("profiles/4.yaml"))), QByteArray("proxies: []\n"));
    // Reading the plaintext converts it, which needs a key, so exactly one entry is stored even
    // though nothing was written explicitly.
    EXPECT_EQ(fresh->values.size(), 1u);
}

TEST_F(SecureFileTest, SizeLimits) {
    // 16 MiB is the largest content. In base64url it takes 22,369,622 characters, which fits below
    // the 24 MiB limit for files, so the largest envelope can still be read back.
    const qsizetype limit = 16 * 1024 * 1024;
    const QByteArray largest(limit, 'a');
    const QString envelope = await(m_store->encrypt(largest));
    EXPECT_EQ(await(m_store->decrypt(envelope)), largest);
    // Content one byte over the limit gives the same message as empty content, so the text alone
    // does not tell the two apart.
    EXPECT_EQ(secureFailure(m_store->encrypt(QByteArray(limit + 1, 'a'))), "Empty secure file");
    EXPECT_EQ(secureFailure(m_store->encrypt({})), "Empty secure file");

    // A file above 24 MiB is refused before it is read; one at the limit is read, and being
    // plaintext larger than 16 MiB it cannot be converted. Text, not zeros: a zero-filled file is
    // a damaged envelope.
    const qsizetype fileLimit = 24 * 1024 * 1024;
    for (const auto& [size, message] : {std::pair{fileLimit + 1, "Secure file is too large"},
                                        std::pair{fileLimit, "Empty secure file"}}) {
        QFile big(data("big.yaml"));
        // QFile does not create missing folders, so the data folder must exist before open.
        QDir().mkpath(data(""));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(big.write(QByteArray(size, 'x')), size);
        // Closing flushes QFile's buffer; otherwise the store could see a shorter file than the
        // case intends.
        big.close();
        EXPECT_EQ(secureFailure(m_store->readPath(data("big.yaml"))), message);
        EXPECT_EQ(QFileInfo(data("big.yaml")).size(), size);
    }
}

TEST_F(SecureFileTest, ReadingAMissingFileFailsWithFileNotFound) {
    try {
        await(m_store->readPath(data("nope.yaml")));
        FAIL();
    } catch (const app::FileSystemException& e) {
        EXPECT_TRUE(e.isNotFound());
    }
}

TEST_F(SecureFileTest, BadStoredKeysFailEveryOperation) {
    // The 31-byte key decodes well and fails on its length. The padded key and the one with a
    // leading space hold the right 32 bytes but fail on their encoding, because the stored text is
    // not trimmed or repaired.
    const std::vector<std::pair<QString, const char*>> cases = {
        {QString::fromStdString(toBase64Url(QByteArray(31, 'k'))), "Invalid secure file key"},
        {QString::fromStdString(toBase64Url(QByteArray(32, 'k'))) + "=",
         "Invalid secure file bytes"},
        {" " + QString::fromStdString(toBase64Url(QByteArray(32, 'k'))),
         "Invalid secure file bytes"},
    };
    for (const auto& [stored, message] : cases) {
        SCOPED_TRACE(stored.toStdString());
        auto storage = std::make_shared<FakeStorage>();
        storage->values[SecureFileStore::keyEntryName()] = stored;
        SecureFileStore store(*m_paths, storage);
        EXPECT_EQ(secureFailure(store.encrypt("x")), message);
        EXPECT_EQ(secureFailure(store.keyForCore()), message);
        // The key is never replaced.
        EXPECT_EQ(storage->values[SecureFileStore::keyEntryName()], stored);
    }
}

TEST_F(SecureFileTest, ABlankStoredKeyIsReplacedByANewOne) {
    // A value of nothing but whitespace counts as no key, unlike a real key with a space before
    // it, which is rejected. The data folder holds no envelope here, so a new key may be made.
    m_storage->values[SecureFileStore::keyEntryName()] = "  ";
    await(m_store->encrypt("x"));
    EXPECT_EQ(storedKey().size(), 43);
}

TEST_F(SecureFileTest, AFailedKeyLoadStaysFailed) {
    // The first load fails and that outcome is kept: the second call throws although the storage
    // works again, and the single read shows that the storage was not asked twice.
    m_storage->failing = true;
    EXPECT_THROW(await(m_store->encrypt("x")), app::platform::SecretStoreError);
    m_storage->failing = false;
    EXPECT_THROW(await(m_store->keyForCore()), app::platform::SecretStoreError);
    EXPECT_EQ(m_storage->reads, 1);
}

TEST_F(SecureFileTest, AnUnavailableKeyMakesEnvelopesUnreadableButKeepsThem) {
    SecureFileStore writer(*m_paths, m_storage);
    await(writer.writePath(data("config.yaml"), "secret"));
    const QByteArray before = contentOf(data("config.yaml"));
    auto broken = std::make_shared<FakeStorage>();
    broken->failing = true;
    SecureFileStore reader(*m_paths, broken);
    // On reading an envelope, the storage failure comes out as an envelope error, whereas encrypt
    // and keyForCore let SecretStoreError through.
    EXPECT_EQ(secureFailure(reader.readPath(data("config.yaml"))), "Invalid secure file envelope");
    EXPECT_EQ(contentOf(data("config.yaml")), before);
}

TEST_F(SecureFileTest, ConcurrentFirstUsesShareOneKey) {
    // Both tasks are started before either is awaited, so the second can arrive while the first is
    // still loading the key. If each made its own key, there would be two writes and one envelope
    // would not open with the key that was kept.
    auto first = m_store->encrypt("one");
    auto second = m_store->encrypt("two");
    const QString a = await(std::move(first));
    const QString b = await(std::move(second));
    EXPECT_EQ(m_storage->writes, 1);
    EXPECT_EQ(await(m_store->decrypt(a)), "one");
    EXPECT_EQ(await(m_store->decrypt(b)), "two");
}

TEST_F(SecureFileTest, MaterializedCopiesLiveInTheRuntimeDirectoryUntilDisposed) {
    await(m_store->writePath(data("profiles/3.yaml"), "plain text"));
    const auto copy = await(m_store->materialize(data("profiles/3.yaml")));
    EXPECT_EQ(QFileInfo(copy.path()).path(), at("run/com.example.app"));
    // The copy keeps the original name and adds .runtime-, the process id and a further suffix;
    // cleanup finds leftovers by this pattern.
    EXPECT_TRUE(QFileInfo(copy.path())
                    .fileName()
                    .startsWith(QStringLiteral("3.yaml.runtime-%1-").arg(::getpid())));
    EXPECT_EQ(contentOf(copy.path()), "plain text");
    struct stat st {};
    ASSERT_EQ(::stat(copy.path().toUtf8().constData(), &st), 0);
    // The mask drops the file-type bits. The copy is decrypted, so only its owner may read or
    // write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    await(copy.dispose());
    EXPECT_FALSE(QFileInfo::exists(copy.path()));
    EXPECT_TRUE(filesBelow(at("run/com.example.app")).isEmpty());
    await(copy.dispose()); // a second dispose finds nothing to do
}

TEST_F(SecureFileTest, CleanupWipesLeftoversAndKeepsTheFiles) {
    // The contents below are plain words, not real envelopes, because cleanup goes by file names.
    const QString pid = QString::number(::getpid());
    put(data("profiles/3.yaml"), "envelope");
    put(data("profiles/3.yaml.runtime-" + pid + "-100"), "plain");
    put(data("config.yaml"), "envelope");
    put(data("config.yaml.candidate-" + pid + "-101"), "new");
    put(data("config.yaml.rollback-" + pid + "-102"), "previous");
    // This leftover carries process id 1, not the test's own, so cleanup must also take what other
    // processes left. It lies in the runtime directory, which is cleaned although only the data
    // folder is passed in.
    put(at("run/com.example.app/4.yaml.runtime-1-2"), "plain copy");
    put(data("unrelated.txt"), "keep");

    await(m_store->cleanupRuntimeFiles(data("")));
    EXPECT_EQ(filesBelow(data("profiles")), QStringList{"3.yaml"});
    EXPECT_EQ(filesBelow(data("")), (QStringList{"config.yaml", "unrelated.txt"}));
    EXPECT_TRUE(filesBelow(at("run/com.example.app")).isEmpty());
    EXPECT_EQ(contentOf(data("profiles/3.yaml")), "envelope");
}

TEST_F(SecureFileTest, CleanupPutsBackABackupWhoseFileIsMissing) {
    // A crash between moving the old file aside and putting the new one in its place.
    put(data("profiles/5.yaml.backup-10-200"), "older");
    // Of the two backups, the one with the higher numbers, 11-300 over 10-200, has to come back as
    // 5.yaml.
    put(data("profiles/5.yaml.backup-11-300"), "newest");
    // A candidate may be only partly written, so it is deleted and not put in place of the missing
    // file.
    put(data("profiles/5.yaml.candidate-11-300"), "unfinished");
    // A backup beside its file is a leftover; so is the backup of a plaintext copy.
    put(data("profiles/6.yaml"), "current");
    put(data("profiles/6.yaml.backup-11-300"), "old");
    // Restoring this one would bring a decrypted copy back into the runtime directory, so it is
    // removed even though the file it belongs to is missing.
    put(at("run/com.example.app/7.yaml.runtime-1-2.backup-1-3"), "plain");

    await(m_store->cleanupRuntimeFiles(data("")));
    EXPECT_EQ(filesBelow(data("profiles")), (QStringList{"5.yaml", "6.yaml"}));
    EXPECT_EQ(contentOf(data("profiles/5.yaml")), "newest");
    EXPECT_EQ(contentOf(data("profiles/6.yaml")), "current");
    EXPECT_TRUE(filesBelow(at("run/com.example.app")).isEmpty());
}

TEST_F(SecureFileTest, CleanupNeverFollowsLinks) {
    // The name matches the leftover pattern on purpose: if cleanup descended through linked-dir,
    // it would delete this file.
    put(at("outside/secret.runtime-1-1"), "not ours");
    put(at("outside/target"), "precious");
    QDir().mkpath(data(""));
    ASSERT_EQ(
        ::symlink(at("outside").toUtf8().constData(), data("linked-dir").toUtf8().constData()), 0);
    // Here the link's own name matches the pattern. Cleanup leaves the link in place as well as
    // its target, while dispose, tested below, removes such a link.
    ASSERT_EQ(::symlink(at("outside/target").toUtf8().constData(),
                        data("config.yaml.runtime-1-1").toUtf8().constData()),
              0);

    await(m_store->cleanupRuntimeFiles(data("")));
    EXPECT_EQ(contentOf(at("outside/secret.runtime-1-1")), "not ours");
    EXPECT_EQ(contentOf(at("outside/target")), "precious");
    EXPECT_TRUE(QFileInfo(data("config.yaml.runtime-1-1")).isSymLink());
}

TEST_F(SecureFileTest, CleanupOfAMissingDirectoryDoesNothing) {
    // The test passes when nothing is thrown; there is no other result to check.
    await(m_store->cleanupRuntimeFiles(at("nowhere")));
}

TEST_F(SecureFileTest, DisposeRemovesALinkWithoutWritingThroughIt) {
    put(at("outside/target"), "precious");
    QDir().mkpath(data(""));
    const QString link = data("x.runtime-1-1");
    ASSERT_EQ(::symlink(at("outside/target").toUtf8().constData(), link.toUtf8().constData()), 0);
    // A runtime file can be built from any path. Overwriting this one before deletion would
    // destroy the link's target, so only the link itself may go.
    await(app::SecureRuntimeFile(link).dispose());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(at("outside/target")), "precious");
}

TEST_F(SecureFileTest, WarnsOnceWhenTheKeyMovesToTheFallbackFile) {
    // Every operation throws, which forces the platform storage onto its encrypted file.
    class Unavailable : public app::platform::SecureValueStorage {
    public:
        std::optional<QString> read(const QString&) override {
            throw app::platform::SecretStoreError("no secret service");
        }
        void write(const QString&, const QString&) override {
            throw app::platform::SecretStoreError("no secret service");
        }
        void remove(const QString&) override {
            throw app::platform::SecretStoreError("no secret service");
        }
    };
    auto storage = std::make_shared<app::platform::PlatformSecureValueStorage>(
        data(""), m_paths->secretKeyDir(), std::make_shared<Unavailable>());
    SecureFileStore store(*m_paths, storage);
    QStringList warnings;
    // The hook is set before the first write, because that write loads the key and raises the
    // warning.
    store.setWarningHook([&](const QString& text) { warnings << text; });
    await(store.writePath(data("config.yaml"), "secret"));
    EXPECT_EQ(await(store.readPath(data("config.yaml"))), "secret");
    // One warning covers both the write and the read. The assertion also guards the indexing
    // below.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("no secret service"));
    // The key is in the encrypted fallback file, and never in a warning.
    const auto key = app::platform::EncryptedFileStorage(data(""), m_paths->secretKeyDir())
                         .read(SecureFileStore::keyEntryName());
    // A separate EncryptedFileStorage on the same folders finds the key, so it was really saved to
    // disk and not just held in memory.
    ASSERT_TRUE(key.has_value());
    EXPECT_FALSE(warnings[0].contains(*key));
    // The caller learns where the key went, and the file's own key is outside the data folder.
    EXPECT_EQ(store.keyStore(), app::platform::SecretStoreKind::encryptedFile);
    EXPECT_EQ(m_paths->secretKeyDir(), at("config/com.example.app/keys"));
    // The fallback's own key lies under the configuration folder, so a copy of the data folder
    // alone does not contain what is needed to open the stored value.
    EXPECT_TRUE(QFile::exists(at("config/com.example.app/keys/secure_values.key")));
    EXPECT_FALSE(QFile::exists(data("secure_values.key")));
}

TEST_F(SecureFileTest, ErrorTextNamesTheType) {
    // text() puts the type name before the message, while message(), used by secureFailure,
    // returns the message alone.
    EXPECT_EQ(SecureFileException("Empty secure file").text(),
              "SecureFileException: Empty secure file");
    // Existing keys are stored under this name. If it changed, they would not be found, and data
    // folders with envelopes would report their key as lost.
    EXPECT_EQ(SecureFileStore::keyEntryName(), "varnel.secure-file-key.v1.com.example.app");
}

} // namespace
