#pragma once

// The one face through which the rest of the client talks to the proxy core: the typed requests
// of the channel, their text results decoded into records, and the work the client does on its
// own side (the core's home directory and geo files before initialisation, a private plaintext
// copy of a profile for the core to read, timed delay probes).

#include "core/core_handler.h"
#include "models/core.h"
#include "models/runtime.h"
#include "models/state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace app {

class AppPath;
class SecureFileStore;

// A profile's file cannot be read: cut short, zeroed, not YAML, missing, or encrypted with a key
// the client no longer has. Its message is the reader's own.
APP_DECLARE_ERROR(ProfileUnreadableError, StateError)

// Where the controller finds its files.
struct CoreControllerOptions {
    // appPath() and secureFileStore() when none is given.
    const AppPath* paths = nullptr;
    SecureFileStore* files = nullptr;
    // Where the geo seeds are read from: the client's own assets.
    QString geoSeedDir = QStringLiteral(":/assets/data");
};

class CoreController {
public:
    using Options = CoreControllerOptions;

    explicit CoreController(CoreHandlerInterface& handler, Options options = {});

    // The geo files the core reads from its home directory, in the order they are seeded.
    static const QStringList& geoFileNames();

    // Wipes plaintext leftovers in the home directory, seeds missing geo files and initialises
    // the core with the home directory, the system's major version and the secure-file key.
    QCoro::Task<bool> init(int64_t version);
    // Copies each missing geo file from its seed; files the core has updated are never replaced.
    QCoro::Task<void> initGeo();
    // The profile as the core's parser reads it, its rule list under "rules". An encrypted
    // profile reaches the core as a private plaintext copy that is wiped once the core answered.
    // A file that cannot be read fails with ProfileUnreadableError.
    QCoro::Task<Json> getConfig(int64_t profileId);
    // Hands the core the configuration kept encrypted at `securePath` through a private
    // plaintext copy, wiped once the core answered; the core's error text, empty on success.
    QCoro::Task<QString> setupConfigFromSecureFile(QString securePath, SetupParams params);

    QCoro::Task<Delay> getDelay(QString testUrl, QString proxyName);
    QCoro::Task<std::vector<Group>> getProxiesGroups(QString defaultTestUrl, DelayMap delayMap,
                                                     OrderedMap<QString, QString> selectedMap,
                                                     ProxiesSortType sortType);
    QCoro::Task<std::vector<TrackerInfo>> getConnections();
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders();
    QCoro::Task<std::optional<ExternalProvider>> getExternalProvider(QString name);
    QCoro::Task<Traffic> getTraffic(bool onlyStatisticsProxy);
    QCoro::Task<Traffic> getTotalTraffic(bool onlyStatisticsProxy);
    QCoro::Task<int64_t> getMemory();

    QCoro::Task<QString> preload();
    QCoro::Task<void> shutdown(bool waitForDisconnect);
    QCoro::Task<void> destroy();
    QCoro::Task<bool> isInit();
    bool isCompleted() const;
    Completer<> completer() const;
    QCoro::Task<QString> validateConfigData(QString text);
    QCoro::Task<QString> validateConfigWithData(QString text);
    QCoro::Task<QString> setupConfig(SetupParams params);
    QCoro::Task<QString> updateConfig(UpdateParams params);
    QCoro::Task<QString> changeProxy(ChangeProxyParams params);
    void resetTraffic();
    void startLog();
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();
    QCoro::Task<void> closeConnections();
    QCoro::Task<void> resetConnections();
    QCoro::Task<void> closeConnection(QString id);
    QCoro::Task<QString> updateExternalProvider(QString name);
    QCoro::Task<QString> sideLoadExternalProvider(QString data, QString providerName);
    QCoro::Task<QString> updateGeoData(QString name);
    QCoro::Task<void> requestGc();
    QCoro::Task<void> crash();
    QCoro::Task<QString> deleteFile(QString path);

private:
    CoreHandlerInterface& m_handler;
    const AppPath& m_paths;
    SecureFileStore& m_files;
    QString m_geoSeedDir;
};

// The decoders of the core's text results, on the calling thread.
Traffic decodeCoreTraffic(const QString& text);
std::vector<TrackerInfo> decodeCoreConnections(const QString& text);
int64_t decodeCoreMemory(const QString& text);

} // namespace app
