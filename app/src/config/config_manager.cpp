#include "config/config_manager.h"

#include "common/async/copy_of.h"
#include "common/base/brand.h"

#include <QFile>

namespace app {

QCoro::Task<QByteArray> readBundledAsset(QString name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Unable to load asset: \"%1\".").arg(name));
    }
    co_return file.readAll();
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
    values.logoAssetPath = logoAssetPath();
    setBrandValues(values);
    co_return config;
}

ConfigManager& configManager() {
    static ConfigManager manager;
    return manager;
}

} // namespace app
