// The profile update road and script files, over a real encrypted store in a temporary data
// directory, with the download and the core's validation played by the test.

#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "l10n/l10n.h"
#include "models/profile.h"
#include "models/script.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/files.h"
#include "support/memory_secret_store.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace app {
namespace {

using test::await;

using MemoryStorage = test::MemorySecretStore;

// Serves both as the default download body and as the text expected back from the store, so an
// unchanged profile compares byte for byte.
const QByteArray kConfig = "mixed-port: 7890\nproxies: []\n";

ProfileUpdateOptions transformedBy(ProfileTransform transform, bool fallback = true) {
    ProfileUpdateOptions options;
    options.transform = std::move(transform);
    options.fallbackToOriginalOnTransformFailure = fallback;
    return options;
}

// Gives each test its own data directory and installs the test's downloader and validator in
// modelServices(), which is shared by the whole process. Tests steer an update by changing
// response and then look at requests, validated and the stored file.
class FileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        // Temporary, data and runtime directories all sit below m_root, so a test does not touch
        // the user's own files and the cleanup takes everything along.
        m_service->systemTemp = m_root.path() + "/tmp";
        m_service->support = test::FakePathService::answer(m_root.path() + "/data");
        m_service->env["XDG_RUNTIME_DIR"] = m_root.path() + "/run";
        QDir().mkpath(m_root.path() + "/run");
        // The store is built from the paths object, so AppPath has to exist first.
        m_paths = std::make_unique<AppPath>(m_service);
        m_store = std::make_unique<SecureFileStore>(*m_paths, std::make_shared<MemoryStorage>());
        auto& services = modelServices();
        // The services receive plain pointers; the fixture keeps ownership.
        services.paths = m_paths.get();
        services.secureFiles = m_store.get();
        // The lambda reads response when it is called, so a test can change the body or headers
        // between two updates.
        services.downloader = [this](QString url,
                                     std::optional<QString> agent) -> QCoro::Task<FileResponse> {
            requests.emplace_back(url, agent);
            FileResponse copy = response; // a returned member would be moved from
            co_return copy;
        };
        services.validateConfig = [this](QString text) -> QCoro::Task<QString> {
            validated << text;
            // Any text containing "refuse" is rejected with this message. An empty answer means
            // that the configuration is accepted.
            co_return text.contains(u"refuse") ? u"yaml: line 1: bad"_qs : QString();
        };
    }
    // The installed pointers and lambdas refer to this fixture, so they must be gone before it is
    // destroyed and before another test runs.
    void TearDown() override { modelServices() = ModelServices{}; }

    // The fixed id decides the file name. An empty label leaves the name to be taken from the
    // response.
    Profile subscription(const char* label = "") const {
        Profile p;
        p.id = 4242;
        p.label = QString::fromUtf8(label);
        p.url = u"https://sub.example/api?token=t"_qs;
        p.autoUpdateDuration = std::chrono::hours(24);
        return p;
    }
    // The path is spelled out here and not asked of AppPath, so the tests also pin the directory
    // layout.
    QString profilePath() const { return m_root.path() + "/data/profiles/4242.yaml"; }
    // Reads through the store and so returns the plain text, not the bytes on disk.
    QByteArray stored() { return await(m_store->readPath(profilePath())); }
    bool fileExists() const { return QFile::exists(profilePath()); }

    // Members are destroyed in reverse order, so the store goes before the paths, and the
    // directory is removed last.
    QTemporaryDir m_root;
    std::shared_ptr<test::FakePathService> m_service = std::make_shared<test::FakePathService>();
    std::unique_ptr<AppPath> m_paths;
    std::unique_ptr<SecureFileStore> m_store;

    // The usage header has to stay last, because a test drops it with pop_back().
    FileResponse response{kConfig,
                          {{"Content-Disposition", "attachment; filename=\"Work Sub.yaml\""},
                           {"Subscription-Userinfo", "upload=1; download=2; total=30; expire=0"}}};
    std::vector<std::pair<QString, std::optional<QString>>> requests;
    QStringList validated;
};

TEST_F(FileOperations, UpdateTakesLabelAndAllowanceFromTheHeaders) {
    const QDateTime before = QDateTime::currentDateTime();
    ProfileUpdateOptions options;
    options.userAgent = u"clash.meta"_qs;
    const Profile updated = await(subscription().update(options));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, u"https://sub.example/api?token=t");
    EXPECT_EQ(requests[0].second, u"clash.meta"_qs);
    EXPECT_EQ(updated.label, u"Work Sub.yaml");
    EXPECT_EQ(updated.subscriptionInfo, (SubscriptionInfo{1, 2, 30, 0}));
    ASSERT_TRUE(updated.lastUpdateDate.has_value());
    // The lower bound allows one millisecond of slack against the time taken before the update.
    EXPECT_GE(*updated.lastUpdateDate, before.addMSecs(-1));
    EXPECT_EQ(validated, QStringList{QString::fromUtf8(kConfig)});
    EXPECT_EQ(stored(), kConfig);
    // Opening the file directly bypasses the store and shows what really lies on disk.
    QFile raw(profilePath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("mixed-port")) << "stored encrypted";

    // A profile with a label keeps it; one without a usage header gets zeros.
    response.headers.pop_back();
    const Profile kept = await(subscription("  Mine ").update());
    // Spaces around a label are trimmed. The download still names "Work Sub.yaml", but a label
    // that is already set wins.
    EXPECT_EQ(kept.label, u"Mine");
    EXPECT_EQ(kept.subscriptionInfo, SubscriptionInfo{});
    response.headers.clear();
    // With neither a label nor a header to take one from, the id serves as the label.
    EXPECT_EQ(await(subscription().update()).label, u"4242");
}

TEST_F(FileOperations, TransformationsAndTheirFallback) {
    const ProfileTransform broken = [](QByteArray) -> QCoro::Task<QByteArray> {
        throw FormatError("cannot rewrite");
        // The co_return is never reached, but it makes the lambda a coroutine. Without it the
        // exception would leave the call itself and not arise when the task is awaited.
        co_return QByteArray();
    };
    // This transformation succeeds; it is the validator that turns down its result. Both ways of
    // failing must lead to the same fallback.
    const ProfileTransform refused = [](QByteArray) -> QCoro::Task<QByteArray> {
        co_return QByteArray("refuse: me\n");
    };
    const ProfileTransform rewrite = [](QByteArray bytes) -> QCoro::Task<QByteArray> {
        co_return bytes + "rules: []\n";
    };

    await(subscription().update(transformedBy(rewrite)));
    EXPECT_EQ(stored(), kConfig + "rules: []\n");

    // The previous update left the rewritten text on disk, so finding kConfig again shows that the
    // original download was stored.
    await(subscription().update(transformedBy(broken)));
    EXPECT_EQ(stored(), kConfig);

    // Clearing the log leaves only the two checks of this update: first the transformed text, then
    // the original.
    validated.clear();
    await(subscription().update(transformedBy(refused)));
    EXPECT_EQ(validated.size(), 2) << "the original is validated after the refusal";
    EXPECT_EQ(stored(), kConfig);

    // Removing the file first means that its absence at the end shows that neither failed update
    // wrote anything.
    QFile::remove(profilePath());
    // Without the fallback the transformation's own exception reaches the caller with its type
    // unchanged.
    EXPECT_THROW(await(subscription().update(transformedBy(broken, false))), FormatError);
    EXPECT_EQ(test::errorOf([&] { await(subscription().update(transformedBy(refused, false))); }),
              "yaml: line 1: bad");
    EXPECT_FALSE(fileExists());
}

TEST_F(FileOperations, RefusedOrBadDownloadsLeaveTheOldFile) {
    await(subscription().update());
    const QByteArray before = stored();

    // Each step changes the shared response, and the changes carry over to the next row. The size
    // row is one byte over 16 MB. The last row restores a good body, so that the repeated header
    // is the only trouble; it differs from the first in letter case, and header names are matched
    // without regard to case.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { response.body = QByteArray("refuse: this\n"); }, "yaml: line 1: bad"},
        {[&] { response.body = QByteArray("name: \xff\xfe\n"); },
         "The profile is not valid UTF-8 text"},
        {[&] { response.body = QByteArray(16 * 1024 * 1024 + 1, 'a'); },
         "The profile is too large: it is over 16 MB"},
        {[&] {
             response.body = kConfig;
             response.headers.emplace_back("subscription-userinfo", "total=1");
         },
         "Header \"subscription-userinfo\" occurs more than once"},
    };
    for (const auto& [prepare, error] : cases) {
        prepare();
        // The first case does reach the validator, so the log starts afresh for each one. After
        // the loop it holds what the last case, the repeated header, left behind.
        validated.clear();
        EXPECT_EQ(test::errorOf([&] { await(subscription().update()); }), error);
        EXPECT_EQ(stored(), before);
    }
    EXPECT_TRUE(validated.isEmpty()) << "nothing past the size, text and header checks";

    // The repeated header would fail the update before the missing body mattered, so it has to go.
    response.headers.clear();
    response.body = std::nullopt; // no body: an empty text, which the store refuses
    EXPECT_EQ(test::errorOf([&] { await(subscription().update()); }), "Empty secure file");
    EXPECT_EQ(stored(), before);
}

// A profile over the size bound (a file added by hand as well as a download) is refused in the
// user's language before anything is written.
TEST_F(FileOperations, AProfileOverTheBoundIsRefusedInTheUsersLanguage) {
    AppLocalizations::load(Locale(QStringLiteral("ja")));
    // The message is captured as text while Japanese is active. English is restored right
    // afterwards because the language is shared by the whole process and other tests expect
    // English messages.
    const std::string refused =
        test::errorOf([&] { await(subscription().saveFile(QByteArray(18 * 1024 * 1024, 'a'))); });
    AppLocalizations::load(Locale(QStringLiteral("en")));
    EXPECT_EQ(refused, "プロファイルが大きすぎます: 16 MB を超えています");
    EXPECT_TRUE(validated.isEmpty());
    EXPECT_FALSE(fileExists());
}

TEST_F(FileOperations, CheckAndUpdateOnlyRestoresLostSubscriptions) {
    Profile local = subscription();
    // Without a URL there is nothing to download from, so the call does nothing, even though the
    // file is missing.
    local.url.clear();
    EXPECT_EQ(await(local.checkAndUpdateAndCopy()), std::nullopt);
    EXPECT_TRUE(requests.empty());

    const auto restored = await(subscription().checkAndUpdateAndCopy());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(requests.size(), 1u);
    // The file now exists, so the second call returns nothing and the request count stays at one.
    EXPECT_EQ(await(subscription().checkAndUpdateAndCopy()), std::nullopt);
    EXPECT_EQ(requests.size(), 1u);

    EXPECT_EQ(await(local.getFile(false)), profilePath());
    QFile::remove(profilePath());
    // Asking for the file after it was removed creates an empty one in its place, unlike saving
    // through the store, which refuses empty content.
    EXPECT_EQ(await(local.file()), profilePath());
    EXPECT_TRUE(fileExists());
    EXPECT_EQ(QFileInfo(profilePath()).size(), 0);
}

TEST_F(FileOperations, WithoutInstalledServicesTheRoadFailsClearly) {
    // An empty function stands for a service that was not installed. It must give a readable
    // message and not a std::bad_function_call.
    modelServices().downloader = nullptr;
    EXPECT_EQ(test::errorOf([&] { await(subscription().update()); }),
              "No profile downloader is installed");
    modelServices().validateConfig = nullptr;
    // Saving needs no downloader, so the missing validator is the first obstacle it meets.
    EXPECT_EQ(test::errorOf([&] { await(subscription().saveFile(kConfig)); }),
              "No configuration validator is installed");
}

TEST_F(FileOperations, ScriptBodies) {
    const Script script = Script::create(u"Rewrite"_qs);
    EXPECT_EQ(await(script.path()),
              m_root.path() + "/data/scripts/" + QString::number(script.id) + ".js");
    // No file yet gives no value. This differs from a script saved with empty text, which reads
    // back as an empty string below.
    EXPECT_EQ(await(script.content()), std::nullopt);

    const Script empty = await(script.save(QString()));
    EXPECT_EQ(empty.id, script.id);
    EXPECT_EQ(empty.label, script.label);
    // Both times can fall on the same clock tick, so equality is allowed.
    EXPECT_GE(empty.lastUpdateTime, script.lastUpdateTime);
    EXPECT_EQ(await(script.content()), QString());

    const Script saved = await(empty.save(u"function main(c) { return c; } // 你好"_qs));
    EXPECT_EQ(await(saved.content()), u"function main(c) { return c; } // 你好"_qs);

    // The bytes are written past save(), because a QString cannot carry this invalid UTF-8.
    // Closing the file flushes it before the script is read again.
    QFile file(await(script.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xff\xfe");
    file.close();
    // Damaged text is an error and must not look like a missing script.
    EXPECT_THROW(await(script.content()), FormatError);

    // Both entries have the same id, so the lookup below shows that the first match wins.
    const std::vector<Script> scripts{saved, Script{saved.id, u"second"_qs, {}}};
    EXPECT_EQ(getScript(scripts, std::nullopt), nullptr);
    EXPECT_EQ(getScript(scripts, saved.id)->label, u"Rewrite");
    EXPECT_EQ(getScript(scripts, 1), nullptr);
}

TEST_F(FileOperations, AScriptSavedOnAFullDiskKeepsItsEarlierText) {
    // The earlier text is 31 bytes times 100, or 3100, and fits below the limit of 8192. The
    // longer one is 45 times 400, or 18000, so its write breaks off part way.
    const QString earlier = u"function main(c) { return c; }\n"_qs.repeated(100);
    const Script script = await(Script::create(u"Rewrite"_qs).save(earlier));
    const QString path = await(script.path());
    const QString longer = u"function main(c) { c.rules = []; return c; }\n"_qs.repeated(400);
    {
        // The limit holds until the end of this block, so the reads and the second save below run
        // without it.
        test::FileSizeLimit full(8192);
        EXPECT_THROW(await(script.save(longer)), FileSystemException);
    }
    EXPECT_EQ(await(script.content()), earlier);
    // The script must be the only entry in its directory; a partly written temporary file left
    // behind would show up here.
    EXPECT_EQ(test::entriesOf(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});

    // The same save succeeds once there is room, so the failed attempt left nothing that blocks a
    // retry.
    EXPECT_EQ(await(await(script.save(longer)).content()), longer);
}

} // namespace
} // namespace app
