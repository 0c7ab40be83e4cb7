/*
 * Checks how a ConfigManager turns the bytes its reader delivers into an AppConfig, and what
 * callers see before, during and after a load. The reader is the replaceable part: a default one
 * reads the packaged asset, while tests pass a coroutine lambda or a reader bound to a file path.
 * A successful load also publishes BrandValues for the whole process, and these outlive the
 * manager. Tests that load successfully therefore put back an empty BrandValues, because others
 * check that loaded is false.
 */
#include "config/config_manager.h"

#include "common/async/completer.h"
#include "common/base/brand.h"
#include "support/async.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ConfigManager, LoadsTheShippedBrandAsset) {
    ConfigManager manager;
    EXPECT_FALSE(manager.isLoaded());
    EXPECT_EQ(manager.config(), AppConfig{});

    const AppConfig config = test::await(manager.load());
    EXPECT_TRUE(manager.isLoaded());
    EXPECT_EQ(manager.config(), config);
    EXPECT_EQ(config.brand.displayName, "Lumeri");

    // The shipped brand reaches no real service: placeholder addresses and empty lists only.
    EXPECT_EQ(config.links.website, kPlaceholderUrl);
    EXPECT_TRUE(kPlaceholderUrl.endsWith(".invalid"));
    EXPECT_EQ(config.services.fallbackApi, kPlaceholderUrl);
    EXPECT_TRUE(config.services.oss.isEmpty());
    EXPECT_FALSE(config.services.ipPool.enabled());
    EXPECT_FALSE(config.services.builtinProxy.enabled);
    EXPECT_TRUE(config.security.siteKey.isEmpty());
    EXPECT_FALSE(config.features.ossDiscoveryEnabled);

    // The logo named by the configuration travels with it.
    EXPECT_EQ(manager.logoAssetPath(), "assets/brand/logo.png");
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + manager.logoAssetPath()));

    // The foundation reads the loaded brand from then on.
    const BrandValues& values = brandValues();
    EXPECT_TRUE(values.loaded);
    EXPECT_EQ(values.id, config.brand.id);
    EXPECT_EQ(values.applicationId, config.platforms.applicationId);
    EXPECT_EQ(values.buildVersion, config.build.version);
    EXPECT_EQ(values.helperPort, config.platforms.windows.helperPort);
    EXPECT_EQ(values.helperServiceName, config.platforms.windows.helperServiceName);
    EXPECT_EQ(values.logoAssetPath, manager.logoAssetPath());
    // Reset ahead of the ASSERT below, which leaves the test on failure and would carry the loaded
    // brand into the next one.
    setBrandValues(BrandValues{});

    // The packaged copy is the one in the source tree.
    QFile source(qEnvironmentVariable("APP_SOURCE_DIR") + "/app/assets/brand/config.json");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Both sides are compared after parsing, so a difference in layout between the two copies does
    // not count.
    EXPECT_EQ(AppConfig::fromJsonBytes(source.readAll()), config);
}

TEST(ConfigManager, ConcurrentLoadsShareOneRead) {
    int reads = 0;
    Completer<QByteArray> asset;
    // The reader counts its calls and then suspends on asset, which holds the read open while the
    // second load is asked for. reads and asset are declared before manager, so they outlive the
    // references captured here.
    ConfigManager manager([&](QString name) -> QCoro::Task<QByteArray> {
        EXPECT_EQ(name, "assets/brand/config.json");
        ++reads;
        co_return co_await asset;
    });
    auto first = manager.load();
    auto second = manager.load();
    QFile shipped(":/assets/brand/config.json");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Awaiting first any earlier would hang, since nothing else completes asset.
    asset.complete(shipped.readAll());
    const AppConfig a = test::await(first);
    const AppConfig b = test::await(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(reads, 1);
    // A load after the first hands out a copy and keeps the loaded configuration for the next.
    EXPECT_EQ(test::await(manager.load()), a);
    EXPECT_EQ(test::await(manager.load()), a);
    EXPECT_EQ(manager.config(), a);
    EXPECT_EQ(reads, 1);
    setBrandValues(BrandValues{});
}

TEST(ConfigManager, FailedLoadKeepsTheDefaultAndMayBeRetried) {
    int reads = 0;
    // The answer depends on the call: the first returns JSON with an unsupported schema, the
    // second throws, the third returns the shipped file. One manager thus meets a parsing failure
    // and a reading failure before a load that works.
    ConfigManager manager([&](QString) -> QCoro::Task<QByteArray> {
        ++reads;
        if (reads == 1) {
            co_return QByteArray("{\"schemaVersion\": 2}");
        }
        if (reads == 2) {
            throw Error("Unable to load asset");
        }
        QFile shipped(":/assets/brand/config.json");
        shipped.open(QIODevice::ReadOnly);
        co_return shipped.readAll();
    });
    for (const char* message :
         {"Unsupported brand configuration schema.", "Unable to load asset"}) {
        try {
            test::await(manager.load());
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_FALSE(manager.isLoaded());
        EXPECT_EQ(manager.config(), AppConfig{});
        EXPECT_FALSE(brandValues().loaded);
    }
    EXPECT_EQ(test::await(manager.load()).brand.id, "lumeri");
    EXPECT_TRUE(manager.isLoaded());
    setBrandValues(BrandValues{});
}

// The standard edition starts from the same build with the brand file it ships beside the hosted
// one; the file is read as strictly as the packaged brand.
TEST(ConfigManager, BrandFileReplacesThePackagedBrand) {
    const QString source = qEnvironmentVariable("APP_SOURCE_DIR") + "/app/assets/brand/";
    for (const QString& path :
         {source + "standard.json", QStringLiteral(":/assets/brand/standard.json")}) {
        SCOPED_TRACE(path.toStdString());
        ConfigManager manager(brandFileReader(path));
        const AppConfig config = test::await(manager.load());
        EXPECT_FALSE(config.features.hostedEnabled);
        EXPECT_NE(config.brand.id, "lumeri");
        EXPECT_NE(config.platforms.applicationId, "com.quillonapp.client");
        // The logo it names is the packaged one.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + manager.logoAssetPath()));
        // The refused files below expect loaded to be false, so neither pass may leave its brand
        // behind.
        setBrandValues(BrandValues{});
    }

    QTemporaryDir scratch;
    // Returns the full path. The file closes as the lambda returns, which flushes the bytes before
    // a reader opens it.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(scratch.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile standard(source + "standard.json");
    ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
    QByteArray unknownKey = standard.readAll();
    // Turns "hostedEnabled": false into "hostedEnabled": false, "extra": false. The JSON stays
    // valid, so the unknown key is the one reason to refuse it.
    unknownKey.replace("\"hostedEnabled\"", "\"hostedEnabled\": false, \"extra\"");
    // A null message means that just the opening words of the error are compared, as for a missing
    // file and an empty path. The large file holds nothing but spaces, so its expected message
    // shows that size is judged before content.
    const struct {
        QString path;
        const char* message;
    } refused[] = {
        {scratch.filePath("none.json"), nullptr},
        {QString(), nullptr},
        {write("unknown.json", unknownKey), "features contains an unsupported field."},
        {write("large.json", QByteArray(4 * kMaxBrandConfigBytes, ' ')),
         "Brand configuration is too large."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        ConfigManager manager(brandFileReader(c.path));
        try {
            test::await(manager.load());
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            } else {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Unable to read the brand file"))
                    << e.what();
            }
        }
        EXPECT_FALSE(manager.isLoaded());
        EXPECT_FALSE(brandValues().loaded);
    }

    // Once loaded, the brand stays what it is.
    ConfigManager loaded;
    test::await(loaded.load());
    // The packaged brand is loaded by now, so a new reader is refused with an exception instead of
    // being silently ignored.
    EXPECT_THROW(loaded.setReader(brandFileReader(source + "standard.json")), StateError);
    setBrandValues(BrandValues{});
}

TEST(ConfigManager, BrandFileArgument) {
    const struct {
        QStringList arguments;
        // No value means the option is absent; an empty string means --brand came last with no
        // path after it, which a brand file reader refuses in the test above. When the option is
        // given twice, the first one counts.
        std::optional<QString> file;
    } cases[] = {
        {{"app"}, std::nullopt},
        {{"app", "lumeri://install-config?url=x"}, std::nullopt},
        {{"app", "--brand", "/etc/brand.json"}, QStringLiteral("/etc/brand.json")},
        {{"app", "--brand=/etc/brand.json", "--brand", "other"}, QStringLiteral("/etc/brand.json")},
        {{"app", "--brand"}, QString()},
        // The program's own name is never an option.
        {{"--brand=x"}, std::nullopt},
        {{"app", "--branding"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(brandFileArgument(c.arguments), c.file);
    }
}

TEST(ConfigManager, MissingAssetFails) {
    // The await belongs inside the check: a coroutine's exception surfaces when its task is
    // awaited, not when it is created.
    EXPECT_THROW(test::await(readBundledAsset("assets/brand/none.json")), Error);
}

} // namespace
} // namespace app
