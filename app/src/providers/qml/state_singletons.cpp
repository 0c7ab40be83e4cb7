/*
 * Gives QML three singletons over the provider container. None keeps a copy of a value: each
 * getter reads the container afresh, each setter goes through a notifier, and the change comes
 * back as a signal from the subscriptions made in the constructors. The engine builds them through
 * create, which takes the container from the slot near the end, so setQmlContainer has to run
 * before a screen first uses a singleton.
 */
#include "providers/qml/state_singletons.h"

#include "common/base/service_slot.h"
#include "common/data/json.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/logs_model.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "providers/qml/watch_part.h"

#include <QJSEngine>
#include <QQmlEngine>

// Declared at global scope because the generated definition lives there; inside namespace app this
// would name another function and the link would fail.
void qml_register_types_Lumeri_State();

namespace app {

SettingsState::SettingsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // Each watch selects a single field, so a new locale in the same record compares equal here
    // and leaves testUrl bindings alone.
    watchPart(
        m_subscriptions, container, appSettingProvider,
        [](const AppSettingProps& p) { return p.testUrl; }, this, &SettingsState::testUrlChanged);
    watchPart(
        m_subscriptions, container, appSettingProvider,
        [](const AppSettingProps& p) { return p.locale; }, this, &SettingsState::localeChanged);
    watchPart(
        m_subscriptions, container, appSettingProvider,
        [](const AppSettingProps& p) { return p.openLogs; }, this, &SettingsState::openLogsChanged);
    watchPart(
        m_subscriptions, container, patchClashConfigProvider,
        [](const PatchClashConfig& c) { return c.mixedPort; }, this,
        &SettingsState::mixedPortChanged);
}

SettingsState* SettingsState::create(QQmlEngine*, QJSEngine*) {
    // Created without a parent, since the QML engine takes ownership of what a singleton's create
    // returns.
    return new SettingsState(qmlContainer());
}

QString SettingsState::testUrl() const {
    return m_container.read(appSettingProvider).testUrl;
}

void SettingsState::setTestUrl(const QString& url) {
    // The lambda receives the current record by value and returns it with one field replaced, so
    // the other settings keep their present values. It captures url by reference and so must run
    // before this call ends.
    m_container.notifier(appSettingProvider)->update([&](AppSettingProps p) {
        p.testUrl = url;
        return p;
    });
}

QString SettingsState::locale() const {
    // An unset locale reads as an empty string, so QML cannot tell the two apart; the subscription
    // compares the optional itself and does.
    return m_container.read(appSettingProvider).locale.value_or(QString());
}

bool SettingsState::openLogs() const {
    return m_container.read(appSettingProvider).openLogs;
}

void SettingsState::setOpenLogs(bool on) {
    m_container.notifier(appSettingProvider)->update([&](AppSettingProps p) {
        p.openLogs = on;
        return p;
    });
}

int SettingsState::mixedPort() const {
    return int(m_container.read(patchClashConfigProvider).mixedPort);
}

AppFlagsState::AppFlagsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    watchPart(m_subscriptions, container, initProvider, wholeState, this,
              &AppFlagsState::isInitChanged);
    watchPart(m_subscriptions, container, currentPageLabelProvider, wholeState, this,
              &AppFlagsState::currentPageChanged);
    // The tag selects the provider, so this watch and the getter must use the same one; otherwise
    // the signal would announce a change that the property does not show.
    watchPart(m_subscriptions, container, loadingProvider(LoadingTag::profiles), wholeState, this,
              &AppFlagsState::profilesLoadingChanged);
    watchPart(m_subscriptions, container, loadingProvider(LoadingTag::proxies), wholeState, this,
              &AppFlagsState::proxiesLoadingChanged);
}

AppFlagsState* AppFlagsState::create(QQmlEngine*, QJSEngine*) {
    return new AppFlagsState(qmlContainer());
}

bool AppFlagsState::isInit() const {
    return m_container.read(initProvider);
}

QString AppFlagsState::currentPage() const {
    return enumName(m_container.read(currentPageLabelProvider));
}

bool AppFlagsState::profilesLoading() const {
    return m_container.read(loadingProvider(LoadingTag::profiles));
}

bool AppFlagsState::proxiesLoading() const {
    return m_container.read(loadingProvider(LoadingTag::proxies));
}

RuntimeState::RuntimeState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_logs(new LogsModel(container, this)) {
    watchPart(m_subscriptions, container, coreStatusProvider, wholeState, this,
              &RuntimeState::coreStatusChanged);
    // Serves both runTime and running: a step from 5 to 6 makes bindings on running evaluate
    // again, although it stays true.
    watchPart(m_subscriptions, container, runTimeProvider, wholeState, this,
              &RuntimeState::runTimeChanged);
    // Both totals are parts of one state, so a change of up alone also makes bindings on totalDown
    // read again.
    watchPart(m_subscriptions, container, totalTrafficProvider, wholeState, this,
              &RuntimeState::totalTrafficChanged);
}

RuntimeState* RuntimeState::create(QQmlEngine*, QJSEngine*) {
    return new RuntimeState(qmlContainer());
}

QString RuntimeState::coreStatus() const {
    return enumName(m_container.read(coreStatusProvider));
}

qint64 RuntimeState::runTime() const {
    // No run time reads as 0, the same as a run time of 0; running is what tells them apart.
    return m_container.read(runTimeProvider).value_or(0);
}

bool RuntimeState::running() const {
    // Tests for presence, not for a positive value, so a run time of 0 already counts as running.
    return m_container.read(runTimeProvider).has_value();
}

double RuntimeState::totalUp() const {
    return m_container.read(totalTrafficProvider).up;
}

double RuntimeState::totalDown() const {
    return m_container.read(totalTrafficProvider).down;
}

namespace {
// Holds a plain pointer and owns nothing. The singletons keep a reference to the container, so it
// has to outlive them.
ServiceSlot<ProviderContainer*> qmlContainerSlot("screens' provider container");
} // namespace

void setQmlContainer(ProviderContainer* container) {
    qmlContainerSlot.install(container);
}

ProviderContainer& qmlContainer() {
    ProviderContainer* container = qmlContainerSlot.get();
    // Throws here because the singletons subscribe in their constructors and have no state for a
    // missing container.
    if (!container) {
        throw StateError(QStringLiteral("No provider container for the screens yet"));
    }
    return *container;
}

void registerStateTypes() {
    // The generated registration lives in a static library: calling it keeps it linked.
    qml_register_types_Lumeri_State();
}

} // namespace app
