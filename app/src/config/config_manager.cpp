/*
 * Loads the brand configuration through a replaceable reader and publishes it for the whole
 * process. The bytes go from the reader through the JSON parsing into the manager and from there
 * to the global brand values. A different reader must be set before the first successful load,
 * because setReader refuses afterwards.
 */
#include "config/config_manager.h"

#include "common/async/copy_of.h"
#include "common/base/brand.h"
#include "common/base/errors.h"
#include "config/config_manager_reset.h"

#include <QFile>
#include <memory>

namespace app {

QCoro::Task<QByteArray> readBundledAsset(QString name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Unable to load asset: \"%1\".").arg(name));
    }
    co_return file.readAll();
}

AssetReader brandFileReader(QString path) {
    return [path = std::move(path)](QString name) -> QCoro::Task<QByteArray> {
        if (name != kBrandConfigAsset) {
            return readBundledAsset(std::move(name));
        }
        // The path goes in as a parameter, not a capture, so the coroutine's own frame holds it
        // even if the reader is destroyed while the task is suspended.
        return [](QString file) -> QCoro::Task<QByteArray> {
            QFile brand(file);
            if (file.isEmpty() || !brand.open(QIODevice::ReadOnly)) {
                throw Error(QStringLiteral("Unable to read the brand file: \"%1\".").arg(file));
            }
            // The extra byte tells an oversized file from one that exactly fills the limit.
            co_return brand.read(kMaxBrandConfigBytes + 1);
        }(path);
    };
}

std::optional<QString> brandFileArgument(const QStringList& arguments) {
    const QString option = QStringLiteral("--brand");
    // Index 0 is the program itself. The first match wins: "--brand=a.json" has an option of 7
    // characters, so mid(8) gives "a.json".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option) {
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        }
        if (arguments[i].startsWith(option + QLatin1Char('='))) {
            return arguments[i].mid(option.size() + 1);
        }
    }
    return std::nullopt;
}

void ConfigManager::setReader(AssetReader reader) {
    if (m_loaded) {
        throw StateError(QStringLiteral("The brand configuration is already loaded"));
    }
    m_reader = std::move(reader);
}

QCoro::Task<AppConfig> ConfigManager::load() {
    if (m_loaded) {
        co_return copyOf(m_config);
    }
    // Named first: GCC 12 destroys the captures of a lambda inside co_await twice.
    std::function<QCoro::Task<AppConfig>()> read = [this]() { return readAsset(); };
    co_return co_await m_pending.run(std::move(read));
}

QCoro::Task<AppConfig> ConfigManager::readAsset() {
    const QByteArray text = co_await m_reader(kBrandConfigAsset);
    // Parsing comes before the assignments, so a document that fails to parse leaves m_config and
    // m_loaded untouched.
    AppConfig config = AppConfig::fromJsonBytes(text);
    m_config = config;
    m_loaded = true;
    BrandValues values;
    values.loaded = true;
    values.id = config.brand.id;
    values.displayName = config.brand.displayName;
    values.userAgentProduct = config.brand.userAgentProduct;
    values.applicationId = config.platforms.applicationId;
    values.buildVersion = config.build.version;
    values.projectLink = config.links.project;
    values.helperPort = int(config.platforms.windows.helperPort);
    values.helperServiceName = config.platforms.windows.helperServiceName;
    // logoAssetPath() reads m_config, so m_config must already hold the new configuration here.
    values.logoAssetPath = logoAssetPath();
    setBrandValues(values);
    co_return config;
}

namespace {
// Returned by reference so that the reset can replace the manager; references taken from
// configManager() earlier end with the old object.
std::unique_ptr<ConfigManager>& processConfigManager() {
    static auto manager = std::make_unique<ConfigManager>();
    return manager;
}
} // namespace

ConfigManager& configManager() {
    return *processConfigManager();
}

void resetConfigManagerForTesting() {
    processConfigManager() = std::make_unique<ConfigManager>();
    setBrandValues(BrandValues{});
}

} // namespace app
