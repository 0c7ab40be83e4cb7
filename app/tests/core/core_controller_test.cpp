// The controller against the real stand-in core over the real socket: the home directory and geo
// seeds before initialisation, the private plaintext copies the core reads, and the decoding of
// the core's text results.

#include "core/core_controller.h"

#include "common/async/timer_source.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "core/core_service.h"
#include "core/runtime_config/real_profiles.h"
#include "core/runtime_config/runtime_config.h"
#include "core/stand_in_core.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/fake_paths.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace app {
namespace {

// What the core was handed as a file while the request ran.
struct HandedFile {
    QString path;
    bool existed = false;
    mode_t mode = 0;
    QByteArray content;
};

// The real channel, with a look at each file path the core is handed before it goes out.
class ObservingHandler : public test::ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;

    // Only getConfig and setupConfig hand the core a file. The first carries the bare path, the
    // second a JSON text with the path under config-path. The look has to come before forwarding,
    // because the private copy is expected to be gone once the controller's call has ended.
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        if (method == ActionMethod::getConfig) {
            look(toQ(data.get<std::string>()));
        } else if (method == ActionMethod::setupConfig) {
            look(toQ(parseJson(data.get<std::string>())["config-path"].get<std::string>()));
        }
        return ForwardingHandler::invoke(method, std::move(data), timeout);
    }

    // One entry for each request that names a file, in the order sent, so index 0 is the first
    // such request of the test.
    std::vector<HandedFile> handed;

private:
    void look(const QString& path) {
        HandedFile file;
        file.path = path;
        struct stat info {};
        // The path goes through Qt's file-name encoding, since stat wants the bytes the file
        // system uses.
        file.existed = ::stat(QFile::encodeName(path).constData(), &info) == 0;
        // Keeps the permission bits and drops the file type: a regular file with mode 0100600
        // gives 0600, which the tests compare directly.
        file.mode = info.st_mode & 0777;
        file.content = test::contentOf(path);
        handed.push_back(file);
    }
};

using CoreControllerTest = test::StandInCoreTest<ObservingHandler>;

TEST_F(CoreControllerTest, InitSeedsOnlyMissingGeoFilesAndWipesPlaintextLeftovers) {
    // The text differs from the seed's own "seed of GEOIP.dat", so a seed copied over the existing
    // file would show.
    test::put(home() + "/GEOIP.dat", "updated by the core");
    // One leftover in each folder that is swept: beside the stored profiles here, and in the run
    // folder on the next line. Both must be there before the core starts, because the sweep is
    // part of the initialisation.
    test::put(home() + "/profiles/3.yaml.runtime-1-2", "left plaintext");
    test::put(runDir() + "/config.yaml.runtime-9-9", "left plaintext");
    startCore();
    EXPECT_TRUE(test::await(m_controller->isInit()));
    EXPECT_TRUE(m_controller->isCompleted());
    EXPECT_EQ(test::contentOf(home() + "/GEOIP.dat"), "updated by the core");
    for (const char* name : {"GEOIP.metadb", "GEOSITE.dat", "ASN.mmdb"}) {
        EXPECT_EQ(test::contentOf(home() + "/" + name), QByteArray("seed of ") + name);
    }
    EXPECT_FALSE(QFile::exists(home() + "/profiles/3.yaml.runtime-1-2"));
    EXPECT_FALSE(QFile::exists(runDir() + "/config.yaml.runtime-9-9"));
}

TEST_F(CoreControllerTest, MissingSeedsAreLeftToTheCore) {
    QFile::remove(at("seeds/GEOSITE.dat"));
    // Called without starting a core, so what appears in the home folder comes from the seeding
    // alone.
    test::await(m_controller->initGeo());
    EXPECT_TRUE(QFile::exists(home() + "/GEOIP.metadb"));
    EXPECT_FALSE(QFile::exists(home() + "/GEOSITE.dat"));
    EXPECT_TRUE(QFile::exists(home() + "/ASN.mmdb"));
    EXPECT_TRUE(test::logged("No seed of the geo data GEOSITE.dat"));

    // A seed that exists but cannot be read still fails, naming it.
    QFile::remove(home() + "/ASN.mmdb");
    // The copy in the home folder was removed just above because a file that is present is
    // skipped; the seed would then not be opened and the error could not appear.
    ASSERT_TRUE(QFile::setPermissions(at("seeds/ASN.mmdb"), QFileDevice::WriteOwner));
    if (!QFile(at("seeds/ASN.mmdb")).open(QIODevice::ReadOnly)) { // root reads it anyway
        EXPECT_THROW(test::await(m_controller->initGeo()), StateError);
    }
}

// A new installation: a fresh data folder and no geo seeds at all, as the repository ships.
TEST_F(CoreControllerTest, AFreshDataFolderWithoutSeedsStartsTheCore) {
    // Replaces the fixture's controller before the core starts. The options take plain pointers to
    // the fixture's paths and files, so the fixture keeps owning both.
    m_controller = std::make_unique<CoreController>(
        *m_handler, CoreController::Options{m_paths.get(), m_files.get(), at("no-seeds")});
    startCore();
    EXPECT_TRUE(m_controller->isCompleted());
    // Neither the seeding without seeds nor the start itself may leave a file in the data folder.
    EXPECT_EQ(filesIn(home()), QStringList());
    const QString stored = test::await(m_paths->configFilePath());
    test::await(m_files->writePath(stored, "mixed-port: 0\nrules: [\"MATCH,DIRECT\"]\n"));
    // An empty text is the success result of a setup; a failure would carry its message here.
    EXPECT_EQ(test::await(m_controller->setupConfigFromSecureFile(stored, SetupParams{})),
              QString());
}

TEST_F(CoreControllerTest, EncryptedProfileReachesTheCoreAsAPrivateCopyThatIsWiped) {
    startCore();
    const QByteArray yaml = "mixed-port: 7890\nproxies: []\nrules:\n  - DOMAIN,a.com,DIRECT\n"
                            "  - MATCH,DIRECT\nmode: rule\n";
    const QString stored = storeProfile(7, yaml);
    // The marker is plain text in the YAML, so finding it in the stored file would mean that the
    // profile was written unencrypted.
    EXPECT_FALSE(test::contentOf(stored).contains("MATCH")) << "the profile is kept encrypted";

    const Json config = test::await(m_controller->getConfig(7));
    // The list is compared whole, so the order of the rules counts as well as their text.
    EXPECT_EQ(config["rules"], Json::parse(R"(["DOMAIN,a.com,DIRECT", "MATCH,DIRECT"])"));
    EXPECT_FALSE(config.contains("rule"));
    EXPECT_EQ(config["mixed-port"], 7890);

    ASSERT_EQ(m_handler->handed.size(), 1u);
    const HandedFile& copy = m_handler->handed[0];
    EXPECT_TRUE(copy.existed);
    // The copy belongs in the run folder, not beside the encrypted profile.
    EXPECT_EQ(QFileInfo(copy.path).absolutePath(), QFileInfo(runDir()).absoluteFilePath());
    EXPECT_EQ(copy.mode, 0600u);
    EXPECT_EQ(copy.content, yaml);
    // The copy is already gone when the awaited call has returned; no later sweep is needed for
    // it.
    EXPECT_FALSE(QFile::exists(copy.path));
    // Looks for the name pattern too, so a second copy under another name would also be found.
    EXPECT_EQ(filesIn(runDir()).filter(".runtime-"), QStringList());
}

// A profile of the oldest layout, as the core reads it back, is reported with every old key:
// the rule list that the core's answer always carries (null here) replaces none of them.
TEST_F(CoreControllerTest, OldKeysAreNamedOnWhatTheCoreReadsBack) {
    startCore();
    storeProfile(5, test::kLegacyProfile);
    // Feeds the core's answer for profile 5 into makeRealProfile, as the raw configuration from
    // which the old keys are collected.
    MakeRealProfileState state;
    state.profilesPath = at("profiles");
    state.profileId = 5;
    state.rawConfig = test::await(m_controller->getConfig(5));
    // Guards the premise of the test: only an answer that carries "rules" beside the old "Rule"
    // can show that the new key hides none of the old ones.
    ASSERT_TRUE(state.rawConfig.json().contains("rules"));
    EXPECT_EQ(makeRealProfile(state).legacyKeys, (QStringList{"Proxy", "Proxy Group", "Rule"}));
}

TEST_F(CoreControllerTest, CoreErrorsFailWithTheUserTextAndStillWipeTheCopy) {
    // The language is set before the failing call, because the expected message below is the
    // Chinese one.
    test::speakChinese();
    startCore();
    storeProfile(8, "proxies: [unclosed\n");
    try {
        test::await(m_controller->getConfig(8));
        ADD_FAILURE() << "an unreadable profile was accepted";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("代理核心操作失败，请稍后重试"));
    }
    // Where the core stopped reading is in the log.
    EXPECT_TRUE(test::logged("The core cannot read the profile: Invalid YAML at line 2"));
    ASSERT_EQ(m_handler->handed.size(), 1u);
    EXPECT_FALSE(QFile::exists(m_handler->handed[0].path));

    // No file: the path goes to the core unchanged and nothing is disposed of.
    const QString missing = test::await(m_paths->getProfilePath(QStringLiteral("9")));
    // With no stored profile there is nothing to decrypt, so the controller has no copy to make;
    // the core gets the stored path and reports the failure itself.
    EXPECT_THROW(test::await(m_controller->getConfig(9)), StateError);
    ASSERT_EQ(m_handler->handed.size(), 2u);
    EXPECT_EQ(m_handler->handed[1].path, missing);
    EXPECT_FALSE(m_handler->handed[1].existed);
    EXPECT_EQ(filesIn(runDir()).filter(".runtime-"), QStringList());
}

TEST_F(CoreControllerTest, SetupFromTheEncryptedRuntimeConfigurationThenGroupsAndDelays) {
    startCore();
    QTcpServer live;
    // Port 0 lets the system choose a free port. The listener has to stay open until the delay
    // test below, which needs an address that accepts connections.
    ASSERT_TRUE(live.listen(QHostAddress::LocalHost, 0));
    const QString stored = test::await(m_paths->configFilePath());
    test::await(m_files->writePath(
        stored, QStringLiteral("proxies:\n"
                               "  - {name: live, type: socks5, server: 127.0.0.1, port: %1}\n"
                               "proxy-groups:\n"
                               "  - {name: Proxy, type: select, proxies: [live, DIRECT]}\n"
                               "rules: [\"MATCH,Proxy\"]\n")
                    .arg(live.serverPort())
                    .toUtf8()));
    SetupParams params;
    // DIRECT is the second entry of the group. A core that ignored the selection and took the
    // first entry would show "live" further down.
    params.selectedMap = {{QStringLiteral("Proxy"), QStringLiteral("DIRECT")}};
    params.testUrl = QStringLiteral("http://127.0.0.1/ping");
    EXPECT_EQ(test::await(m_controller->setupConfigFromSecureFile(stored, params)), QString());
    // Setup goes through the same kind of private copy as getConfig: readable by its owner only
    // while the core reads it, and gone afterwards.
    ASSERT_EQ(m_handler->handed.size(), 1u);
    EXPECT_EQ(m_handler->handed[0].mode, 0600u);
    EXPECT_FALSE(QFile::exists(m_handler->handed[0].path));

    const std::vector<Group> groups = test::await(
        m_controller->getProxiesGroups(QStringLiteral("http://t"), {}, {}, ProxiesSortType::name));
    // Searched by name, so the test does not depend on how many groups the core returns or where
    // this one stands.
    const auto proxy = std::find_if(groups.begin(), groups.end(), [](const Group& group) {
        return group.name == QStringLiteral("Proxy");
    });
    // Must stop the test here, since the next line would otherwise dereference the end iterator.
    ASSERT_NE(proxy, groups.end());
    EXPECT_EQ(proxy->now, QStringLiteral("DIRECT"));

    const Delay reached =
        test::await(m_controller->getDelay(QStringLiteral("http://t"), QStringLiteral("live")));
    EXPECT_EQ(reached.name, QStringLiteral("live"));
    // A missing value and -1 both fail, while a delay of 0 ms passes, as a connection within the
    // same machine may take less than a millisecond.
    EXPECT_GT(reached.value.value_or(-1), -1);

    EXPECT_EQ(test::await(m_controller->getTraffic(false)), Traffic{});
    EXPECT_GT(test::await(m_controller->getMemory()), 0);
    EXPECT_TRUE(test::await(m_controller->getConnections()).empty());
    EXPECT_TRUE(test::await(m_controller->getExternalProviders()).empty());
    // An unknown provider gives an empty result, not an error.
    EXPECT_FALSE(test::await(m_controller->getExternalProvider(QStringLiteral("none"))));
    // For both validation calls an empty text means valid. A bare list is no configuration, so
    // this one must return some message.
    EXPECT_FALSE(test::await(m_controller->validateConfigData(QStringLiteral("[1]"))).isEmpty());
    EXPECT_EQ(test::await(m_controller->validateConfigWithData(QStringLiteral("mode: rule"))),
              QString());
}

TEST(CoreControllerDecoding, TextResults) {
    EXPECT_EQ(decodeCoreTraffic(QString()), Traffic{});
    // A figure that is absent counts as 0, so {"up": 5} becomes 5 and 0.
    EXPECT_EQ(decodeCoreTraffic(QStringLiteral(R"({"up": 5})")), (Traffic{5, 0}));
    EXPECT_ANY_THROW(decodeCoreTraffic(QStringLiteral("up")));

    EXPECT_EQ(decodeCoreMemory(QString()), 0);
    EXPECT_EQ(decodeCoreMemory(QStringLiteral("1048576")), 1048576);
    // The whole text has to be a number; reading just the leading 12 would hide an answer in
    // another format.
    EXPECT_THROW(decodeCoreMemory(QStringLiteral("12 MB")), FormatError);

    // Unlike traffic and memory, an empty text is an error for connections. Only a JSON object
    // whose list is null or absent stands for no connections.
    EXPECT_ANY_THROW(decodeCoreConnections(QString()));
    EXPECT_TRUE(decodeCoreConnections(QStringLiteral(R"({"connections": null})")).empty());
    EXPECT_TRUE(decodeCoreConnections(QStringLiteral("{}")).empty());
}

} // namespace
} // namespace app
