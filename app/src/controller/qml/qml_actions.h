#pragma once

// The screens' one road to the actions: the QML singleton Actions (module "Lumeri.Actions"). Each
// invokable reaches its action through the action's provider and runs it as a guarded run, so no
// failure ever reaches QML as an exception: it is logged, shown as its command shows failures
// (a status message, a message dialog, or nothing where the screen shows the text itself) and
// reported by failed() with its user-facing text. A command whose end matters to a screen takes
// an optional last argument, a function called once it ends with (ok, result or failure text).

#include "models/enum/enums.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace app {

// How an action command's failure is shown besides failed(): a status message, a message
// dialog, or not at all where the screen shows the text itself.
enum class ActionFailureShown { status, dialog, byScreen };
struct ActionRunStyle {
    ActionFailureShown shown = ActionFailureShown::status;
    std::optional<QString> title;
    // The loading indicator the run keeps on (then a dialog unless shown is status).
    std::optional<LoadingTag> loadingTag;
};

class QmlActions final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Actions)
    QML_SINGLETON

public:
    explicit QmlActions(ProviderContainer& container, QObject* parent = nullptr);
    static QmlActions* create(QQmlEngine* engine, QJSEngine* js);

    // --- the runtime and its routing (setup, core and common actions) ---

    Q_INVOKABLE void attach(const QJSValue& done = {});
    Q_INVOKABLE void updateStatus(bool start, bool isInit, const QJSValue& done = {});
    // Starts and checks that traffic is captured. A failure is not shown here: failed() carries
    // connectionFailureMessage's sentence for the screen to show.
    Q_INVOKABLE void connectAndVerify(const QJSValue& done = {});
    Q_INVOKABLE void updateStart();
    Q_INVOKABLE void updateMode();
    // mode: "rule", "global" or "direct".
    Q_INVOKABLE void changeMode(const QString& mode);
    // done(ok, whether the mode was taken).
    Q_INVOKABLE void changeDesktopRoutingMode(const QString& mode, const QJSValue& done = {});
    // The answer comes by mixedPortUpdated: empty on success, else the controller's text.
    Q_INVOKABLE void updateMixedPort(int port);
    Q_INVOKABLE void restartCore(bool restoreStart, const QJSValue& done = {});
    // done(ok, whether the core is ready for a node operation).
    Q_INVOKABLE void ensureReadyForOperation(const QJSValue& done = {});
    // Forced or not; a failure is shown in a message dialog and passed to done.
    Q_INVOKABLE void applyProfile(bool force, const QJSValue& done = {});
    Q_INVOKABLE void autoApplyProfile();
    // done(ok, the generated configuration as YAML; empty when it could not be made).
    Q_INVOKABLE void getProfileWithId(const QString& id, const QJSValue& done);

    // --- profiles ---
    // Profile ids are 64-bit and a JavaScript number holds 53 bits, so ids come as decimal text
    // (also the "id" of putProfile's record); text that is no id fails the command.

    Q_INVOKABLE void addProfileFormURL(const QString& url, const QJSValue& done = {});
    Q_INVOKABLE void addProfileFormFile(const QJSValue& done = {});
    Q_INVOKABLE void addProfileFormQrCode(const QJSValue& done = {});
    // profile: the profile's record as JSON keys (toJson of Profile); read strictly.
    Q_INVOKABLE void putProfile(const QVariantMap& profile);
    Q_INVOKABLE void deleteProfile(const QString& id, const QJSValue& done = {});
    // Updates one profile from its URL under the profiles page's loading indicator; a failure is
    // shown in a message dialog.
    Q_INVOKABLE void updateProfile(const QString& id, const QJSValue& done = {});
    // Updates these profiles at once (those without a URL are skipped), each with its updating
    // marker; the failures are shown together in one dialog once all have ended.
    // done(ok, the number of failures).
    Q_INVOKABLE void updateProfiles(const QVariantList& ids, const QJSValue& done = {});
    Q_INVOKABLE void updateCurrentSelectedMap(const QString& group, const QString& proxy);
    // The account's subscription into the hosted profile; a node refresh forces a new IP pool.
    Q_INVOKABLE void syncHostedProfile(const QString& url, const QJSValue& done = {});
    Q_INVOKABLE void syncHostedProfileForNodeRefresh(const QString& url, const QJSValue& done = {});

    // --- proxies ---

    Q_INVOKABLE void changeProxy(const QString& group, const QString& proxy,
                                 const QJSValue& done = {});
    Q_INVOKABLE void changeProxyDebounce(const QString& group, const QString& proxy);
    // done(ok, whether there are groups).
    Q_INVOKABLE void updateGroups(const QJSValue& done = {});
    Q_INVOKABLE void updateGroupsDebounce();
    Q_INVOKABLE void updateCurrentGroupName(const QString& name);
    Q_INVOKABLE void updateCurrentUnfoldSet(const QStringList& names);
    // value: milliseconds, -1 for a time-out, 0 while testing; undefined/null: untested.
    Q_INVOKABLE void setDelay(const QString& name, const QString& url, const QVariant& value);
    // Asks the core to update the provider by name; done(ok, the core's error text, empty on
    // success). An unknown name fails.
    Q_INVOKABLE void updateProvider(const QString& name, const QJSValue& done = {});
    // Updates every provider at once; the refusals and failures, in the order the updates
    // ended, are shown together in one dialog. done(ok, the number of rows).
    Q_INVOKABLE void updateProviders(const QJSValue& done = {});

    // --- the application (system, store, theme, release check) ---

    Q_INVOKABLE void handleExit();
    Q_INVOKABLE void handleClose();
    Q_INVOKABLE void updateVisible();
    Q_INVOKABLE void updateSystemProxy();
    Q_INVOKABLE void updateTun();
    Q_INVOKABLE void updateAutoLaunch();
    Q_INVOKABLE void savePreferencesDebounce();
    // Both show a failure in a message dialog (a wipe that left files must not look done).
    Q_INVOKABLE void shakingStore(const QJSValue& done = {});
    Q_INVOKABLE void handleClear(const QJSValue& done = {});
    Q_INVOKABLE void toggleBrightness();
    // The support team's diagnostics file through the save dialog; done(ok, whether it was
    // saved). A failure is a status message.
    Q_INVOKABLE void exportLogs(const QJSValue& done = {});
    // Empties the log list and the persistent diagnostics log.
    Q_INVOKABLE void clearLogs(const QJSValue& done = {});
    // The user's release check: the newer release's dialog, else "already the latest version".
    Q_INVOKABLE void checkUpdate(const QJSValue& done = {});

    // --- backup, geo data and the view (backup, geo-resource and theme actions) ---

    // done(ok, the new archive's path); under the backup page's loading indicator.
    Q_INVOKABLE void backup(const QJSValue& done = {});
    // option: "all" or "onlyProfiles"; restores from the data directory's "backup.zip".
    Q_INVOKABLE void restore(const QString& option, const QJSValue& done = {});
    // resource: "MMDB", "ASN", "GEOIP" or "GEOSITE". A failure is shown in a message dialog.
    Q_INVOKABLE void updateGeoResource(const QString& resource, const QJSValue& done = {});
    // A failure ("Invalid url") is shown in a message dialog titled with the resource's name.
    Q_INVOKABLE void updateGeoResourceUrl(const QString& resource, const QString& url,
                                          const QJSValue& done = {});
    // The view's size, stored after the next frame.
    Q_INVOKABLE void updateViewSize(double width, double height);

signals:
    // A command failed; message is the user-facing text.
    void failed(const QString& command, const QString& message);
    // updateMixedPort's answer: error empty when the port was taken.
    void mixedPortUpdated(int port, const QString& error);

private:
    using Shown = ActionFailureShown;
    using RunStyle = ActionRunStyle;
    // A command's work: its result for done() (undefined when it has none).
    using Work = std::function<QCoro::Task<QJSValue>()>;

    void run(const char* command, Work work, RunStyle style = {}, QJSValue done = {});
    static QCoro::Task<void> runGuarded(QPointer<QmlActions> self, QString command, Work work,
                                        RunStyle style, QJSValue done);
    // A command without waiting, guarded the same way.
    void runNow(const char* command, std::function<void()> work);

    ProviderContainer& m_container;
};

// Registers the singleton under the QML module "Lumeri.Actions" 1.0.
void registerActionTypes();

} // namespace app
