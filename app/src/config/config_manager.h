#pragma once

#include "common/async/single_flight.h"
#include "config/brand_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace app {

// Where the packaged brand asset lives, as the client's own assets name it.
inline const QString kBrandConfigAsset = QStringLiteral("assets/brand/config.json");
inline const QString kBrandAssetDir = QStringLiteral("assets/brand");

// Reads one packaged asset by its name ("assets/brand/config.json"); fails when it is missing.
using AssetReader = std::function<QCoro::Task<QByteArray>(QString)>;

// The packaged assets: the client's Qt resources under ":/" plus the asset name.
QCoro::Task<QByteArray> readBundledAsset(QString name);

// The packaged assets, except that the brand configuration is the file at path (a file of the
// disk or a packaged one, ":/assets/brand/standard.json"); the assets it names stay packaged.
// A file larger than a brand document may be is read only that far, so the strict reading
// refuses it as too large.
AssetReader brandFileReader(QString path);

// The file named by the start's "--brand FILE" or "--brand=FILE" argument; none when the
// arguments name none, an empty text when "--brand" stands last without its file.
std::optional<QString> brandFileArgument(const QStringList& arguments);

// Loads the brand configuration once and holds it; until a load succeeds every reader sees the
// neutral default. A successful load also publishes the foundation's brand values.
class ConfigManager {
public:
    explicit ConfigManager(AssetReader reader = readBundledAsset)
        : m_reader(std::move(reader)) {}

    // Reads the brand configuration from another place from now on; only before it is loaded.
    void setReader(AssetReader reader);

    // The loaded configuration; concurrent callers share one attempt, a failed attempt leaves
    // everything as it was and a later call tries again.
    QCoro::Task<AppConfig> load();

    const AppConfig& config() const { return m_config; }
    bool isLoaded() const { return m_loaded; }
    QString logoAssetPath() const {
        return kBrandAssetDir + QLatin1Char('/') + m_config.assets.logo;
    }

private:
    QCoro::Task<AppConfig> readAsset();

    AssetReader m_reader;
    AppConfig m_config;
    bool m_loaded = false;
    SingleFlight<AppConfig> m_pending;
};

// The process's one ConfigManager, created on first use.
ConfigManager& configManager();

} // namespace app
