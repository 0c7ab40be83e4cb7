/*
 * Joins the client to the proxy core: many calls go straight on to the handler, while others add
 * work on the client's side. Initialisation has a fixed order: leftovers are wiped, geo files
 * seeded and the key fetched before the core is asked to initialise. The two calls that let the
 * core read an encrypted file share one pattern: make a plaintext copy, wait for the core's
 * answer, dispose of the copy, and then pass on the result or the failure. Traffic, connections
 * and memory arrive as text and are decoded by free functions that need no controller state.
 */
#include "core/core_controller.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "core/delay_probe_id.h"
#include "core/tasks/background_tasks.h"
#include "platform/file_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace app {

namespace {

// The type name of a failure for the delay-probe log line.
QString controllerErrorType(const std::exception& error) {
    // The pointer form of the cast gives null for an exception of another family instead of
    // throwing, so such a failure is logged as plain "Exception".
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        return own->typeName();
    }
    return QStringLiteral("Exception");
}

// Seeds every missing geo file from the seeds at hand. A missing seed is not a failure: the core
// fetches its geo data itself (its "geox-url"), so a new installation without seeds still starts.
// Gives the names of the files left missing.
QStringList seedGeoFiles(const QString& home, const QString& seedDir) {
    // mkpath also succeeds when the directory already exists, so a second start does not fail
    // here.
    if (!QDir().mkpath(home)) {
        throw FileSystemException(
            platform::FileSystemError("Cannot create the directory", home, EACCES));
    }
    QStringList missing;
    for (const QString& name : CoreController::geoFileNames()) {
        const QString target = QDir(home).filePath(name);
        // Tested before the seed, so a file already in place needs no seed and is not reported.
        // With only GEOIP.dat in place and no seed for ASN.mmdb, the other two are written and the
        // result is just ASN.mmdb.
        if (platform::exists(target)) {
            continue;
        }
        // With the default directory this gives names such as ":/assets/data/GEOIP.dat", which
        // QFile opens from the resources built into the program.
        QFile seed(seedDir + QLatin1Char('/') + name);
        if (!seed.exists()) {
            missing.push_back(name);
            continue;
        }
        if (!seed.open(QIODevice::ReadOnly)) {
            throw StateError(QStringLiteral("Cannot read the geo seed %1: %2")
                                 .arg(seed.fileName(), seed.errorString()));
        }
        // The whole seed is held in memory and the write blocks, which is why initGeo runs this
        // function in the background.
        FileExt::atomicWriteBlocking(target, seed.readAll());
    }
    return missing;
}

} // namespace

// The handler, the paths and the file store are kept as references, so they must outlive the
// controller. A null pointer in the options selects the shared default.
CoreController::CoreController(CoreHandlerInterface& handler, Options options)
    : m_handler(handler)
    , m_paths(options.paths ? *options.paths : appPath())
    , m_files(options.files ? *options.files : secureFileStore())
    , m_geoSeedDir(std::move(options.geoSeedDir)) {}

// Built once on first use and returned by reference. The background seeding reads it too, which
// works because C++ guards the initialisation and the list is const.
const QStringList& CoreController::geoFileNames() {
    static const QStringList names{QStringLiteral("GEOIP.metadb"), QStringLiteral("GEOIP.dat"),
                                   QStringLiteral("GEOSITE.dat"), QStringLiteral("ASN.mmdb")};
    return names;
}

// A failure in any step leaves the core uninitialised, since the exception ends the coroutine
// before the last request. The geo files come before that request because the core looks for them
// in its home directory. A false result covers both a core that says no and one that sends no
// answer.
QCoro::Task<bool> CoreController::init(int64_t version) {
    const QString home = co_await m_paths.homeDirPath();
    co_await m_files.cleanupRuntimeFiles(home);
    co_await initGeo();
    const QString key = co_await m_files.keyForCore();
    // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
    InitParams params{home, version};
    co_return co_await m_handler.init(std::move(params), key);
}

QCoro::Task<void> CoreController::initGeo() {
    const QString home = co_await m_paths.homeDirPath();
    QStringList missing;
    try {
        // The directories are captured by value, so the background work never touches the
        // controller.
        auto seed = [home, seedDir = m_geoSeedDir] { return seedGeoFiles(home, seedDir); };
        missing = co_await runInBackground(std::move(seed));
    } catch (const std::exception& error) {
        // Logged here and thrown on, so a seed that cannot be read or written stops init, while an
        // absent seed leads only to the warning below.
        logError(QStringLiteral("Failed to initialize geo data: ") + errorText(error));
        throw;
    }
    if (!missing.isEmpty()) {
        logWarning(QStringLiteral("No seed of the geo data %1: the core downloads it itself")
                       .arg(missing.join(QStringLiteral(", "))));
    }
}

// Works on a copy if the file exists, renames one member of the core's answer and disposes of the
// copy before returning or failing.
QCoro::Task<Json> CoreController::getConfig(int64_t profileId) {
    const QString path = co_await m_paths.getProfilePath(QString::number(profileId));
    std::optional<SecureRuntimeFile> copy;
    // With no file there is nothing to copy: the original path is sent, and the core's refusal
    // becomes the same ProfileUnreadableError.
    if (platform::exists(path)) {
        try {
            copy = co_await m_files.materialize(path);
        } catch (const SecureFileException& e) {
            throw ProfileUnreadableError(e.message());
        }
    }
    // C++ forbids co_await inside a catch block, so the failure is kept here until the copy has
    // been disposed of.
    std::exception_ptr failure;
    Json config;
    try {
        const QString sent = copy ? copy->path() : path;
        Result<Json> result = co_await m_handler.getConfig(sent);
        if (!result.isSuccess()) {
            // The core's parser refused the text (or found no file): the profile cannot be read.
            throw ProfileUnreadableError(result.message);
        }
        config = std::move(result.data).value_or(Json::object());
        // Stays null when the core sends no "rule", so "rules" is present either way:
        // {"rule":["A"]} becomes {"rules":["A"]}, and {} becomes {"rules":null}.
        Json rule = nullptr;
        if (const auto it = config.find("rule"); it != config.end()) {
            rule = std::move(*it);
            // Gone before the new member comes, so that the members keep their room: growing
            // them would copy the whole profile, since their keys are const and cannot move.
            config.erase(it);
        }
        config["rules"] = std::move(rule);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come after the core's answer, because the core reads the file while the request runs.
    if (copy) {
        co_await copy->dispose();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return config;
}

QCoro::Task<QString> CoreController::setupConfigFromSecureFile(QString securePath,
                                                               SetupParams params) {
    // Unlike getConfig, this has no test for existence and no translation of errors: whatever
    // materialize throws reaches the caller as it is.
    const SecureRuntimeFile copy = co_await m_files.materialize(securePath);
    // Replaces any path the caller put in the parameters, so the core reads the plaintext copy and
    // not the encrypted file.
    params.configPath = copy.path();
    std::exception_ptr failure;
    QString answer;
    try {
        answer = co_await m_handler.setupConfig(std::move(params));
    } catch (...) {
        failure = std::current_exception();
    }
    // Waits until the failure has left the catch block, as in getConfig, so both outcomes pass
    // through this one line.
    co_await copy.dispose();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return answer;
}

QCoro::Task<Delay> CoreController::getDelay(QString testUrl, QString proxyName) {
    const QString id = delayProbeProxyId(proxyName);
    QElapsedTimer clock;
    // Started before the request, so elapsed_ms covers the channel and the decoding as well, while
    // value_ms is the delay the core reported.
    clock.start();
    logInfo(QStringLiteral("[NETWORK] delay probe start proxy_id=") + id);
    try {
        const QString text = co_await m_handler.asyncTestDelay(testUrl, proxyName);
        const Delay delay = co_await commonToJSON<Delay>(text);
        // A result without a value is logged as value_ms=-1, the same number the handler uses when
        // the core sends no text.
        logInfo(QStringLiteral("[NETWORK] delay probe result proxy_id=%1 value_ms=%2 elapsed_ms=%3")
                    .arg(id)
                    .arg(delay.value.value_or(-1))
                    .arg(clock.elapsed()));
        co_return delay;
    } catch (const std::exception& error) {
        // C++ keeps no stack trace with the error; the line ends with an empty one.
        logWarning(QStringLiteral("[NETWORK] delay probe exception proxy_id=%1 elapsed_ms=%2 "
                                  "error=%3: %4\n")
                       .arg(id)
                       .arg(clock.elapsed())
                       .arg(controllerErrorType(error), errorText(error)));
        throw;
    }
}

QCoro::Task<std::vector<Group>>
CoreController::getProxiesGroups(QString defaultTestUrl, DelayMap delayMap,
                                 OrderedMap<QString, QString> selectedMap,
                                 ProxiesSortType sortType) {
    ComputeGroupsState state;
    // Asked first: if the core lists no proxies, the handler throws and no groups are computed.
    state.proxiesData = co_await m_handler.getProxies();
    state.defaultTestUrl = std::move(defaultTestUrl);
    state.delayMap = std::move(delayMap);
    state.selectedMap = std::move(selectedMap);
    state.sortType = sortType;
    // The state is moved into the task, which then owns its inputs and does not depend on this
    // controller.
    co_return co_await toGroupsTask(std::move(state));
}

// The handler turns a missing answer into empty text, which becomes a default record here, so a
// silent core does not fail a traffic poll.
Traffic decodeCoreTraffic(const QString& text) {
    if (text.isEmpty()) {
        return Traffic{};
    }
    return fromJsonValue<Traffic>(parseJson(text.toUtf8()));
}

std::vector<TrackerInfo> decodeCoreConnections(const QString& text) {
    const Json value = parseJson(text.toUtf8());
    if (!value.is_object()) {
        throw FormatError("The connections are not a JSON object");
    }
    const auto it = value.find("connections");
    // An absent or null list means no connections: {"connections":null} gives an empty vector,
    // while a reply that is not an object, such as [], is an error.
    if (it == value.end() || it->is_null()) {
        return {};
    }
    return fromJsonValue<std::vector<TrackerInfo>>(*it);
}

// Empty text counts as 0, and "1048576" gives 1048576. Text with other characters, or a number
// beyond 64 bits, clears ok and raises the error.
int64_t decodeCoreMemory(const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok) {
        throw FormatError(QStringLiteral("The core's memory figure is not a number: ") + text);
    }
    return value;
}

QCoro::Task<std::vector<TrackerInfo>> CoreController::getConnections() {
    const QString text = co_await m_handler.getConnections();
    co_return decodeCoreConnections(text);
}

QCoro::Task<std::vector<ExternalProvider>> CoreController::getExternalProviders() {
    const QString text = co_await m_handler.getExternalProviders();
    // Empty text is what the handler gives for a missing answer, and it is not JSON, so it must
    // not reach the decoder.
    if (text.isEmpty()) {
        co_return std::vector<ExternalProvider>{};
    }
    co_return co_await commonToJSON<std::vector<ExternalProvider>>(text);
}

QCoro::Task<std::optional<ExternalProvider>> CoreController::getExternalProvider(QString name) {
    const QString text = co_await m_handler.getExternalProvider(std::move(name));
    // Here empty text means that no provider was delivered, which the caller can tell apart from a
    // decoded record.
    if (text.isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await commonToJSON<ExternalProvider>(text);
}

QCoro::Task<Traffic> CoreController::getTraffic(bool onlyStatisticsProxy) {
    co_return decodeCoreTraffic(co_await m_handler.getTraffic(onlyStatisticsProxy));
}

QCoro::Task<Traffic> CoreController::getTotalTraffic(bool onlyStatisticsProxy) {
    co_return decodeCoreTraffic(co_await m_handler.getTotalTraffic(onlyStatisticsProxy));
}

QCoro::Task<int64_t> CoreController::getMemory() {
    co_return decodeCoreMemory(co_await m_handler.getMemory());
}

QCoro::Task<QString> CoreController::preload() {
    co_return co_await m_handler.preload();
}

QCoro::Task<void> CoreController::shutdown(bool waitForDisconnect) {
    co_await m_handler.shutdown(waitForDisconnect);
}

QCoro::Task<void> CoreController::destroy() {
    co_await m_handler.destroy();
}

QCoro::Task<bool> CoreController::isInit() {
    co_return co_await m_handler.isInit();
}

bool CoreController::isCompleted() const {
    return m_handler.completer().isCompleted();
}

Completer<> CoreController::completer() const {
    return m_handler.completer();
}

QCoro::Task<QString> CoreController::validateConfigData(QString text) {
    co_return co_await m_handler.validateConfigData(std::move(text));
}

// Sends the same request as validateConfigData.
QCoro::Task<QString> CoreController::validateConfigWithData(QString text) {
    co_return co_await m_handler.validateConfigData(std::move(text));
}

QCoro::Task<QString> CoreController::setupConfig(SetupParams params) {
    co_return co_await m_handler.setupConfig(std::move(params));
}

QCoro::Task<QString> CoreController::updateConfig(UpdateParams params) {
    co_return co_await m_handler.updateConfig(std::move(params));
}

QCoro::Task<QString> CoreController::changeProxy(ChangeProxyParams params) {
    co_return co_await m_handler.changeProxy(std::move(params));
}

// Returns before the core has answered, and a failure is not reported to the caller.
void CoreController::resetTraffic() {
    m_handler.resetTraffic();
}

void CoreController::startLog() {
    m_handler.startLog();
}

// False means either that the core said no or that it gave no answer.
QCoro::Task<bool> CoreController::startListener() {
    co_return co_await m_handler.startListener();
}

QCoro::Task<bool> CoreController::stopListener() {
    co_return co_await m_handler.stopListener();
}

// The handler's bool is dropped, so an exception is the one sign of failure a caller gets. The
// same holds for the two calls below.
QCoro::Task<void> CoreController::closeConnections() {
    co_await m_handler.closeConnections();
}

QCoro::Task<void> CoreController::resetConnections() {
    co_await m_handler.resetConnections();
}

QCoro::Task<void> CoreController::closeConnection(QString id) {
    co_await m_handler.closeConnection(std::move(id));
}

QCoro::Task<QString> CoreController::updateExternalProvider(QString name) {
    co_return co_await m_handler.updateExternalProvider(std::move(name));
}

QCoro::Task<QString> CoreController::sideLoadExternalProvider(QString data, QString providerName) {
    co_return co_await m_handler.sideLoadExternalProvider(std::move(data), std::move(providerName));
}

QCoro::Task<QString> CoreController::updateGeoData(QString name) {
    co_return co_await m_handler.updateGeoData(std::move(name));
}

QCoro::Task<void> CoreController::requestGc() {
    co_await m_handler.forceGc();
}

QCoro::Task<void> CoreController::crash() {
    co_await m_handler.crash();
}

// The core does the deleting, so the path must be one that its process can reach.
QCoro::Task<QString> CoreController::deleteFile(QString path) {
    co_return co_await m_handler.deleteFile(std::move(path));
}

} // namespace app
