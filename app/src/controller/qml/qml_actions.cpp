/*
 * Exposes the application's actions to QML. Each command goes one of two ways: run starts a
 * coroutine and reports its end later, while runNow does its work before returning. Both turn an
 * exception into a user-readable text and the failed signal; run can also call back a JavaScript
 * function with the outcome. Arguments that need parsing are parsed inside the guarded work, so a
 * bad value is reported like any other failure. The object holds no application state and finds
 * each action through the provider container when the work runs.
 */
#include "controller/qml/qml_actions.h"

#include "common/async/future.h"
#include "common/base/brand.h"
#include "common/base/errors.h"
#include "common/data/record.h"
#include "common/log/log.h"
#include "controller/action_commands.h"
#include "controller/action_support.h"
#include "controller/backup_action.h"
#include "controller/common_action.h"
#include "controller/core_action.h"
#include "controller/geo_resource_action.h"
#include "controller/global_state.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "controller/theme_action.h"
#include "core/user_error_message.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"

#include <QJsonDocument>
#include <QJsonObject>

// Declared at global scope because the generated function is defined there; inside namespace app
// this would name a different function.
void qml_register_types_Lumeri_Actions();

namespace app {

namespace {

// An unknown name throws instead of falling back to a default mode, so callers must run this
// inside guarded work.
Mode modeNamed(const QString& name) {
    const std::optional<Mode> mode = enumFromName<Mode>(name.toStdString());
    if (!mode) {
        throw FormatError(QStringLiteral("Unknown mode: ") + name);
    }
    return *mode;
}

// Ids cross from QML as text because a JavaScript number is exact only up to 2^53:
// 9007199254740993 would arrive as 9007199254740992. Empty or non-numeric text throws.
int64_t profileIdFromText(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok) {
        throw FormatError(QStringLiteral("Not a profile id: ") + text);
    }
    return id;
}

// Returns a copy. The pointer found here leads into the container's list, which can change while a
// command is suspended.
Profile profileWithId(ProviderContainer& container, int64_t id) {
    const Profile* profile = getProfile(container.read(profilesProvider), id);
    if (!profile) {
        throw StateError(QStringLiteral("No profile with id ") + QString::number(id));
    }
    return *profile;
}

// Something thrown that is not a std::exception has no message to translate, so it gets the
// default text.
QString userText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userFacingErrorMessage(e);
    } catch (...) {
        return kDefaultUserErrorMessage;
    }
}

// The work of a command that awaits one method of the action behind provider: the method's
// result for done() where QML can hold it, else undefined.
template <class Action, class Method, class... Args>
std::function<QCoro::Task<QJSValue>()> awaiting(ProviderContainer* c,
                                                const Provider<std::shared_ptr<Action>>& provider,
                                                Method method, Args... args) {
    // The arguments are copied into the closure, but the provider is held by reference and so must
    // outlive the work; the namespace-scope providers do. The action is looked up when the work
    // starts, not when the command is built.
    return [c, &provider, method, args...]() -> QCoro::Task<QJSValue> {
        auto task = std::invoke(method, *c->read(provider), args...);
        using T = typename decltype(task)::value_type;
        // Decided by the method's result type. updateGroups yields a bool, which becomes a
        // JavaScript boolean; changeProxy yields void, from which no QJSValue can be built, so it
        // is awaited and the answer is undefined.
        if constexpr (std::is_constructible_v<QJSValue, T>) {
            co_return QJSValue(co_await std::move(task));
        } else {
            co_await std::move(task);
            co_return QJSValue();
        }
    };
}

// One of several updates run together: its failure becomes a row of the one dialog.
QCoro::Task<void> updateProfileCollecting(ProviderContainer* c, Profile profile,
                                          std::shared_ptr<std::vector<UpdatingMessage>> rows) {
    // The exception stops here so that one failed profile does not end the command that awaits the
    // others. Rows are shared by all updates of the batch and appear in the order the failures
    // happen.
    try {
        auto updating = c->read(profilesActionProvider)->updateProfile(profile, true);
        co_await std::move(updating);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Profile update failed: ") + errorText(e));
        rows->push_back({profile.realLabel(), userFacingErrorMessage(e)});
    }
}

QCoro::Task<void> updateProviderCollecting(ProviderContainer* c, ExternalProvider provider,
                                           std::shared_ptr<std::vector<UpdatingMessage>> rows) {
    // Copied first, because provider is moved into the call below and its name is still needed for
    // a row.
    const QString name = provider.name;
    try {
        auto updating = c->read(proxiesActionProvider)->updateProvider(std::move(provider));
        const QString refusal = co_await std::move(updating);
        // A provider can fail in two ways: the core's refusal comes back as text, other errors are
        // thrown. Both end up as rows under the same name.
        if (!refusal.isEmpty()) {
            rows->push_back({name, refusal});
        }
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Provider update failed: ") + errorText(e));
        rows->push_back({name, userFacingErrorMessage(e)});
    }
}

void showRowsUnawaited(std::vector<UpdatingMessage> rows) {
    // An empty list opens no dialog. Otherwise the dialog is not awaited, so the command can
    // finish and call done while it is still open.
    if (!rows.empty()) {
        runUnawaited(discardResult(globalState().showAllUpdatingMessagesDialog(std::move(rows))));
    }
}

} // namespace

QmlActions::QmlActions(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

// This is the factory signature the QML engine calls to make a singleton. Neither engine is used,
// since the container comes from qmlContainer().
QmlActions* QmlActions::create(QQmlEngine*, QJSEngine*) {
    return new QmlActions(qmlContainer());
}

// --- running ---

void QmlActions::run(const char* command, Work work, RunStyle style, QJSValue done) {
    // Nobody awaits this coroutine, so it takes its parameters by value and does not depend on the
    // caller's variables after its first suspension. The object itself is passed as a QPointer,
    // which turns null when the object is destroyed.
    runUnawaited(runGuarded(this, QString::fromLatin1(command), std::move(work), std::move(style),
                            std::move(done)));
}

// Runs the work in one of three ways, chosen by the style: bare for a screen that shows the
// failure itself, under a loading tag, or through the plain safe run. All three reduce to ok,
// after which the signal and the callback are the same.
QCoro::Task<void> QmlActions::runGuarded(QPointer<QmlActions> self, QString command, Work work,
                                         RunStyle style, QJSValue done) {
    const bool byScreen = style.shown == Shown::byScreen;
    // The body is copied into the guarded runs, so text and result live behind shared pointers
    // that every copy writes to and this coroutine reads afterwards.
    auto failure = std::make_shared<QString>();
    auto result = std::make_shared<QJSValue>();
    // The failure's text is taken on its way to the guarded run, which logs and shows it.
    std::function<QCoro::Task<void>()> body = [work, failure, result,
                                               byScreen]() -> QCoro::Task<void> {
        try {
            // A coroutine lambda reads its captures from the lambda object, not from its own
            // frame. The body therefore holds work until the await is over.
            auto working = work();
            *result = co_await std::move(working);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            *failure = byScreen ? connectionFailureMessage(error, currentAppLocalizations())
                                : userText(error);
            // Rethrown so that the surrounding run still sees the failure; only the text was
            // needed here.
            throw;
        }
    };
    bool ok = false;
    if (byScreen) {
        // Failures are only logged on this path. No dialog or status message is opened, and the
        // text reaches the screen through the failed signal and done.
        try {
            auto running = body();
            co_await std::move(running);
            ok = true;
        } catch (const std::exception& e) {
            logWarning(command + QStringLiteral(" failed: ") + errorText(e));
        } catch (...) {
            logWarning(command + QStringLiteral(" failed"));
        }
    } else if (style.loadingTag) {
        // Silence is set for the status style and cleared for the others.
        LoadingRunOptions options{.silence = style.shown == Shown::status, .title = style.title};
        auto guarded = globalState().loadingRun(body, style.loadingTag, std::move(options));
        ok = co_await std::move(guarded);
    } else {
        // A status message has no title: the command names the log line instead.
        SafeRunOptions options{.silence = style.shown == Shown::status,
                               .title = style.title ? style.title
                                        : style.shown == Shown::status
                                            ? std::optional<QString>(command)
                                            : std::nullopt};
        auto guarded = globalState().safeRun(body, std::move(options));
        ok = co_await std::move(guarded);
    }
    // Work can end after the object was destroyed. Then neither the signal nor the callback is
    // delivered.
    if (!self) {
        co_return;
    }
    if (!ok) {
        // The text is empty when the run reports failure without the body having thrown, so a
        // default message stands in.
        emit self->failed(command, failure->isEmpty() ? kDefaultUserErrorMessage : *failure);
    }
    if (done.isCallable()) {
        // The callback gets two arguments: true with the result, or false with the failure text. A
        // successful changeProxy gives true and undefined. An omitted callback is not callable and
        // is skipped. An error thrown in the callback is only logged, since the command's outcome
        // is already settled.
        const QJSValue answer = done.call({QJSValue(ok), ok ? *result : QJSValue(*failure)});
        if (answer.isError()) {
            logWarning(command + QStringLiteral(": its completion failed: ") + answer.toString());
        }
    }
}

// For work that finishes, or is merely scheduled, before the call returns. There is no callback: a
// failure is shown as a notification and also emitted as failed, while success is silent. Work
// scheduled for later is outside this try block, so its errors do not arrive here.
void QmlActions::runNow(const char* command, std::function<void()> work) {
    try {
        work();
    } catch (const std::exception& e) {
        logWarning(QString::fromLatin1(command) + QStringLiteral(" ===> ") + errorText(e));
        const QString text = userFacingErrorMessage(e);
        globalState().showNotifier(text);
        emit failed(QString::fromLatin1(command), text);
    }
}

// --- the runtime and its routing ---

void QmlActions::attach(const QJSValue& done) {
    run(
        "attach",
        []() -> QCoro::Task<QJSValue> {
            // Written out by hand because attach belongs to the global state, not to an action
            // behind a provider, which is what awaiting() expects.
            auto attaching = globalState().attach();
            co_await std::move(attaching);
            co_return QJSValue();
        },
        {}, done);
}

void QmlActions::updateStatus(bool start, bool isInit, const QJSValue& done) {
    // A call through a member pointer cannot use default arguments, so each parameter is spelled
    // out, including the empty ExecutionMarks.
    run("updateStatus",
        awaiting(&m_container, setupActionProvider, &SetupAction::updateStatus, start, isInit,
                 ExecutionMarks{}),
        {}, done);
}

void QmlActions::connectAndVerify(const QJSValue& done) {
    // The calling screen presents the failure, so its text is made by connectionFailureMessage in
    // the current language instead of the general wording.
    run("connectAndVerify",
        awaiting(&m_container, setupActionProvider, &SetupAction::connectAndVerify),
        {.shown = Shown::byScreen}, done);
}

void QmlActions::updateStart() {
    runNow("updateStart", [this] { m_container.read(commonActionProvider)->updateStart(); });
}

void QmlActions::updateMode() {
    runNow("updateMode", [this] { m_container.read(commonActionProvider)->updateMode(); });
}

void QmlActions::changeMode(const QString& mode) {
    // The name is parsed inside the lambda so that an unknown mode is caught by runNow and does
    // not escape into QML.
    runNow("changeMode",
           [this, mode] { m_container.read(setupActionProvider)->changeMode(modeNamed(mode)); });
}

void QmlActions::changeDesktopRoutingMode(const QString& mode, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "changeDesktopRoutingMode",
        [c, mode]() -> QCoro::Task<QJSValue> {
            // The mode is parsed inside the coroutine, where a FormatError becomes a normal
            // failure of this command. With awaiting() it would be parsed while the command is
            // still being built, outside the guard.
            auto changing = c->read(setupActionProvider)->changeDesktopRoutingMode(modeNamed(mode));
            co_return QJSValue(co_await std::move(changing));
        },
        {}, done);
}

void QmlActions::updateMixedPort(int port) {
    ProviderContainer* c = &m_container;
    QPointer<QmlActions> self(this);
    run("updateMixedPort", [c, port, self]() -> QCoro::Task<QJSValue> {
        auto updating = c->read(setupActionProvider)->updateMixedPort(port);
        // A refused port is a result, not a failure: the command still succeeds and
        // mixedPortUpdated carries the refusal text, or an empty string when the port was
        // accepted. An exception skips this signal and is reported through failed.
        const std::optional<QString> refusal = co_await std::move(updating);
        // The object may have been destroyed during the await, so the signal is sent only if it
        // still exists.
        if (self) {
            emit self->mixedPortUpdated(port, refusal.value_or(QString()));
        }
        co_return QJSValue(refusal.value_or(QString()));
    });
}

void QmlActions::restartCore(bool restoreStart, const QJSValue& done) {
    run("restartCore",
        awaiting(&m_container, coreActionProvider, &CoreAction::restartCore, restoreStart,
                 ExecutionMarks{}),
        {}, done);
}

void QmlActions::ensureReadyForOperation(const QJSValue& done) {
    run("ensureReadyForOperation",
        awaiting(&m_container, coreActionProvider, &CoreAction::ensureReadyForOperation), {}, done);
}

void QmlActions::applyProfile(bool force, const QJSValue& done) {
    // Errors are asked to be rethrown so that they reach runGuarded, which needs the exception to
    // open the dialog and to answer done with false.
    run("applyProfile",
        awaiting(&m_container, setupActionProvider, &SetupAction::applyProfile,
                 ApplyProfileOptions{.force = force, .rethrowErrors = true}, ExecutionMarks{}),
        {.shown = Shown::dialog}, done);
}

void QmlActions::autoApplyProfile() {
    runNow("autoApplyProfile",
           [this] { m_container.read(setupActionProvider)->autoApplyProfile(); });
}

void QmlActions::getProfileWithId(const QString& id, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "getProfileWithId",
        [c, id]() -> QCoro::Task<QJSValue> {
            // The id is parsed inside the coroutine, so text that is not a number is reported
            // through failed and done.
            auto getting = c->read(setupActionProvider)->getProfileWithId(profileIdFromText(id));
            co_return QJSValue(co_await std::move(getting));
        },
        {}, done);
}

// --- profiles ---

void QmlActions::addProfileFormURL(const QString& url, const QJSValue& done) {
    run("addProfileFormURL",
        awaiting(&m_container, profilesActionProvider, &ProfilesAction::addProfileFormURL, url), {},
        done);
}

void QmlActions::addProfileFormFile(const QJSValue& done) {
    run("addProfileFormFile",
        awaiting(&m_container, profilesActionProvider, &ProfilesAction::addProfileFormFile), {},
        done);
}

void QmlActions::addProfileFormQrCode(const QJSValue& done) {
    run("addProfileFormQrCode",
        awaiting(&m_container, profilesActionProvider, &ProfilesAction::addProfileFormQrCode), {},
        done);
}

void QmlActions::putProfile(const QVariantMap& profile) {
    runNow("putProfile", [this, profile] {
        // The captured map is const inside the lambda, so the id is changed in a copy.
        QVariantMap record = profile;
        // An id sent as text is turned into an integer before the record is read: "42" becomes 42.
        // An id that is already a number is left as it is, and malformed text throws before
        // anything is stored.
        if (record.value(QStringLiteral("id")).typeId() == QMetaType::QString) {
            record[QStringLiteral("id")] =
                qlonglong(profileIdFromText(record.value(QStringLiteral("id")).toString()));
        }
        // Going through JSON lets a map from QML use the same reader as other profile records, so
        // a map that does not fit the record fails here and not in putProfile.
        const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(record)).toJson();
        const Profile read = recordFromJson<Profile>(Json::parse(text.toStdString()));
        m_container.read(profilesActionProvider)->putProfile(read);
    });
}

void QmlActions::deleteProfile(const QString& id, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "deleteProfile",
        [c, id]() -> QCoro::Task<QJSValue> {
            auto deleting = c->read(profilesActionProvider)->deleteProfile(profileIdFromText(id));
            co_await std::move(deleting);
            co_return QJSValue();
        },
        {}, done);
}

void QmlActions::updateProfile(const QString& id, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "updateProfile",
        [c, id]() -> QCoro::Task<QJSValue> {
            // An id with no matching profile throws a StateError here, before any update begins.
            // The loading tag marks the profiles area as busy meanwhile.
            auto updating = c->read(profilesActionProvider)
                                ->updateProfile(profileWithId(*c, profileIdFromText(id)), true);
            co_await std::move(updating);
            co_return QJSValue();
        },
        {.shown = Shown::dialog, .loadingTag = LoadingTag::profiles}, done);
}

void QmlActions::updateProfiles(const QVariantList& ids, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    QStringList wanted;
    // The variants are turned into plain strings before the coroutine is made, which then carries
    // its own copy of the list.
    for (const QVariant& id : ids) {
        wanted << id.toString();
    }
    run(
        "updateProfiles",
        [c, wanted]() -> QCoro::Task<QJSValue> {
            // A copy, because updates begin inside the loop below and may change the stored list
            // while pointers into this one are in use.
            const std::vector<Profile> profiles = c->read(profilesProvider);
            auto rows = std::make_shared<std::vector<UpdatingMessage>>();
            // Tasks start when made: every update runs at once, then each is awaited.
            std::vector<QCoro::Task<void>> updates;
            for (const QString& id : wanted) {
                const Profile* profile = getProfile(profiles, profileIdFromText(id));
                // Unknown ids and profiles without a URL are skipped without a row, as there is
                // nothing to download for them.
                if (profile && !profile->url.isEmpty()) {
                    updates.push_back(updateProfileCollecting(c, *profile, rows));
                }
            }
            // The waiting is in order but the work is not: a slow first update does not hold back
            // the others, and the loop ends when the slowest is done.
            for (QCoro::Task<void>& update : updates) {
                co_await std::move(update);
            }
            showRowsUnawaited(*rows);
            // The answer is the number of failed updates. With three profiles and one failure the
            // command itself still succeeds, and done receives true and 1.
            co_return QJSValue(int(rows->size()));
        },
        {}, done);
}

void QmlActions::updateCurrentSelectedMap(const QString& group, const QString& proxy) {
    // ProxiesAction::changeProxy does not write the profile's selection, so remembering a choice
    // is this separate step.
    runNow("updateCurrentSelectedMap", [this, group, proxy] {
        m_container.read(profilesActionProvider)->updateCurrentSelectedMap(group, proxy);
    });
}

void QmlActions::syncHostedProfile(const QString& url, const QJSValue& done) {
    // The brand's display name goes in ahead of the URL; QML supplies only the URL.
    run("syncHostedProfile",
        awaiting(&m_container, profilesActionProvider, &ProfilesAction::syncHostedProfile,
                 brandValues().displayName, url, ExecutionMarks{}),
        {}, done);
}

void QmlActions::syncHostedProfileForNodeRefresh(const QString& url, const QJSValue& done) {
    run("syncHostedProfileForNodeRefresh",
        awaiting(&m_container, profilesActionProvider,
                 &ProfilesAction::syncHostedProfileForNodeRefresh, brandValues().displayName, url),
        {}, done);
}

// --- proxies ---

void QmlActions::changeProxy(const QString& group, const QString& proxy, const QJSValue& done) {
    // A hidden hosted proxy or a refusal by the core is thrown by the action and so arrives as
    // failed. This path changes at once and schedules no group refresh.
    run("changeProxy",
        awaiting(&m_container, proxiesActionProvider, &ProxiesAction::changeProxy, group, proxy),
        {}, done);
}

void QmlActions::changeProxyDebounce(const QString& group, const QString& proxy) {
    // Only the scheduling happens here. The change itself runs later under the action's own safe
    // run, so a refusal then is shown as a status message and does not emit failed.
    runNow("changeProxyDebounce", [this, group, proxy] {
        m_container.read(proxiesActionProvider)->changeProxyDebounce(group, proxy);
    });
}

void QmlActions::updateGroups(const QJSValue& done) {
    // The action catches its own errors and returns false, so a failed or skipped refresh answers
    // done with true and false: the command succeeded, but there are no groups to report.
    run("updateGroups", awaiting(&m_container, proxiesActionProvider, &ProxiesAction::updateGroups),
        {}, done);
}

void QmlActions::updateGroupsDebounce() {
    runNow("updateGroupsDebounce",
           [this] { m_container.read(proxiesActionProvider)->updateGroupsDebounce(); });
}

void QmlActions::updateCurrentGroupName(const QString& name) {
    runNow("updateCurrentGroupName",
           [this, name] { m_container.read(proxiesActionProvider)->updateCurrentGroupName(name); });
}

void QmlActions::updateCurrentUnfoldSet(const QStringList& names) {
    runNow("updateCurrentUnfoldSet", [this, names] {
        // The list becomes a set, so a name given twice counts once.
        m_container.read(proxiesActionProvider)
            ->updateCurrentUnfoldSet(OrderedSet<QString>::from(names));
    });
}

void QmlActions::setDelay(const QString& name, const QString& url, const QVariant& value) {
    runNow("setDelay", [this, name, url, value] {
        Delay delay{.name = name, .url = url};
        // An undefined or null value leaves the delay unset, which is different from a delay of 0.
        // A value of 120 is stored as 120.
        if (value.isValid() && !value.isNull()) {
            delay.value = value.toLongLong();
        }
        m_container.read(proxiesActionProvider)->setDelay(delay);
    });
}

void QmlActions::updateProvider(const QString& name, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "updateProvider",
        [c, name]() -> QCoro::Task<QJSValue> {
            // The provider is copied out of the container's list because that list can change
            // while the update is awaited.
            std::optional<ExternalProvider> provider;
            for (const ExternalProvider& p : c->read(providersProvider)) {
                if (p.name == name) {
                    provider = p;
                }
            }
            if (!provider) {
                throw StateError(QStringLiteral("No provider named ") + name);
            }
            // Only providers fetched over HTTP have anything to sync.
            if (provider->vehicleType != QStringLiteral("HTTP")) {
                // Ends as a success with an empty text, without contacting the core or refreshing
                // the groups.
                co_return QJSValue(QString());
            }
            // The exception is held back so that the refresh below is scheduled after a failure
            // too, and it is rethrown afterwards.
            std::exception_ptr error;
            QString refusal;
            try {
                auto updating = c->read(proxiesActionProvider)->updateProvider(*provider);
                refusal = co_await std::move(updating);
            } catch (...) {
                error = std::current_exception();
            }
            // The groups follow the provider's nodes whatever the outcome.
            c->read(proxiesActionProvider)->updateGroupsDebounce();
            if (error) {
                std::rethrow_exception(error);
            }
            if (!refusal.isEmpty()) {
                // The action returns a refusal as text. Throwing it makes runGuarded treat it as a
                // failure, with a dialog and the failed signal, instead of passing it to done as a
                // result.
                throw StateError(refusal);
            }
            co_return QJSValue(QString());
        },
        {.shown = Shown::dialog}, done);
}

void QmlActions::updateProviders(const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "updateProviders",
        [c]() -> QCoro::Task<QJSValue> {
            auto rows = std::make_shared<std::vector<UpdatingMessage>>();
            std::vector<QCoro::Task<void>> updates;
            // Every provider's update is started before the first is awaited, as with the profiles
            // above.
            for (const ExternalProvider& provider : c->read(providersProvider)) {
                updates.push_back(updateProviderCollecting(c, provider, rows));
            }
            for (QCoro::Task<void>& update : updates) {
                co_await std::move(update);
            }
            // One refresh after the last update covers the whole batch, whether or not some
            // providers failed.
            c->read(proxiesActionProvider)->updateGroupsDebounce();
            showRowsUnawaited(*rows);
            // Counts the providers that failed; 0 means all were updated, and the command succeeds
            // either way.
            co_return QJSValue(int(rows->size()));
        },
        {}, done);
}

// --- the application ---

void QmlActions::handleExit() {
    // Neither exit nor close takes a callback from QML, so a failure is known only from the failed
    // signal and what the run shows.
    run("handleExit", awaiting(&m_container, systemActionProvider, &SystemAction::handleExit));
}

void QmlActions::handleClose() {
    run("handleClose",
        awaiting(&m_container, systemActionProvider, &SystemAction::handleClose, true));
}

void QmlActions::updateVisible() {
    runNow("updateVisible", [this] { m_container.read(systemActionProvider)->updateVisible(); });
}

void QmlActions::updateSystemProxy() {
    runNow("updateSystemProxy",
           [this] { m_container.read(systemActionProvider)->updateSystemProxy(); });
}

void QmlActions::updateTun() {
    runNow("updateTun", [this] { m_container.read(systemActionProvider)->updateTun(); });
}

void QmlActions::updateAutoLaunch() {
    runNow("updateAutoLaunch",
           [this] { m_container.read(systemActionProvider)->updateAutoLaunch(); });
}

void QmlActions::savePreferencesDebounce() {
    // Returns once the save is scheduled; the writing happens later, outside this guard.
    runNow("savePreferencesDebounce",
           [this] { m_container.read(storeActionProvider)->savePreferencesDebounce(); });
}

void QmlActions::shakingStore(const QJSValue& done) {
    run("shakingStore", awaiting(&m_container, storeActionProvider, &StoreAction::shakingStore),
        {.shown = Shown::dialog}, done);
}

void QmlActions::handleClear(const QJSValue& done) {
    run("handleClear", awaiting(&m_container, storeActionProvider, &StoreAction::handleClear),
        {.shown = Shown::dialog}, done);
}

void QmlActions::toggleBrightness() {
    // The app:: qualifier is needed: inside the class the bare name finds this member, which hides
    // the free function and takes no container.
    runNow("toggleBrightness", [this] { app::toggleBrightness(m_container); });
}

void QmlActions::exportLogs(const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "exportLogs",
        [c]() -> QCoro::Task<QJSValue> {
            // Logs are handled by the notifier that owns them, not by an action, so the coroutine
            // is written by hand. Its result goes on to done.
            auto exporting = c->notifier(logsProvider)->exportLogs();
            co_return QJSValue(co_await std::move(exporting));
        },
        {.title = currentAppLocalizations().exportLogs()}, done);
}

void QmlActions::clearLogs(const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "clearLogs",
        [c]() -> QCoro::Task<QJSValue> {
            // The result of clearing is not passed on; done gets undefined once the logs are
            // cleared.
            auto clearing = c->notifier(logsProvider)->clearLogs();
            co_await std::move(clearing);
            co_return QJSValue();
        },
        {.title = currentAppLocalizations().exportLogs()}, done);
}

void QmlActions::checkUpdate(const QJSValue& done) {
    run("checkUpdate", awaiting(&m_container, commonActionProvider, &CommonAction::checkUpdate),
        {.title = currentAppLocalizations().checkUpdate()}, done);
}

void QmlActions::backup(const QJSValue& done) {
    // Shares its loading tag with restore, so a screen watching that tag shows both as the same
    // kind of work.
    run("backup", awaiting(&m_container, backupActionProvider, &BackupAction::backup),
        {.shown = Shown::dialog,
         .title = currentAppLocalizations().backup(),
         .loadingTag = LoadingTag::backup_restore},
        done);
}

void QmlActions::restore(const QString& option, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "restore",
        [c, option]() -> QCoro::Task<QJSValue> {
            // The option is matched by its enum name inside the guarded work. An unknown name
            // throws before the restore starts, so no data is touched.
            const std::optional<RestoreOption> chosen =
                enumFromName<RestoreOption>(option.toStdString());
            if (!chosen) {
                throw ArgumentError(QStringLiteral("No restore option named ") + option);
            }
            auto restoring = c->read(backupActionProvider)->restore(*chosen);
            co_await std::move(restoring);
            co_return QJSValue();
        },
        {.shown = Shown::dialog,
         .title = currentAppLocalizations().restore(),
         .loadingTag = LoadingTag::backup_restore},
        done);
}

void QmlActions::updateGeoResource(const QString& resource, const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "updateGeoResource",
        [c, resource]() -> QCoro::Task<QJSValue> {
            // The resource name is turned into its enum value inside the coroutine, so a failure
            // to read it is reported in the dialog like a failed download.
            auto updating = c->read(geoResourceActionProvider)
                                ->updateGeoResource(geoResourceFromJson(resource));
            co_await std::move(updating);
            co_return QJSValue();
        },
        {.shown = Shown::dialog}, done);
}

void QmlActions::updateGeoResourceUrl(const QString& resource, const QString& url,
                                      const QJSValue& done) {
    ProviderContainer* c = &m_container;
    run(
        "updateGeoResourceUrl",
        [c, resource, url]() -> QCoro::Task<QJSValue> {
            // Nothing is awaited here. The work is still shaped as a coroutine so that it gets the
            // dialog, the title and the done callback, which runNow does not offer.
            c->read(geoResourceActionProvider)
                ->updateGeoResourceUrl(geoResourceFromJson(resource), url);
            co_return QJSValue();
        },
        {.shown = Shown::dialog, .title = resource}, done);
}

void QmlActions::updateViewSize(double width, double height) {
    // Width and height are captured together and handed over as one ViewSize, so the theme gets
    // both in a single update.
    runNow("updateViewSize", [this, width, height] {
        m_container.read(themeActionProvider)->updateViewSize(ViewSize{width, height});
    });
}

void registerActionTypes() {
    // The generated registration lives in a static library: calling it keeps it linked.
    qml_register_types_Lumeri_Actions();
}

} // namespace app
