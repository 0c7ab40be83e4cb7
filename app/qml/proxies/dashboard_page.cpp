/*
 * Holds the dashboard's logic: grid sizes and name conversions as free functions, and the QML
 * state objects for the page, the cards, the memory figure and the start button. Most values are
 * read from providers on demand, with subscriptions turning provider changes into signals. Memory
 * is polled instead, and the live pollers share one figure through function-local statics. Work
 * that has to wait runs in unawaited coroutines; those that report back to an object do so only
 * while its m_alive token still has an owner.
 */
#include "proxies/dashboard_page.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "controller/setup_action.h"
#include "core/core_controller.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/app_localizations.h"
#include "providers/app/clock.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace app::proxies {

namespace {

// Counted from the end of one poll to the start of the next, since poll() sets the timer once the
// answer is in. A slow core stretches the cycle instead of piling up requests.
constexpr std::chrono::milliseconds kMemoryInterval{2000};

// Returns a reference so that setClientMemoryReader() can replace the reader in place.
std::function<int64_t()>& clientMemoryReader() {
    static std::function<int64_t()> reader = clientResidentBytes;
    return reader;
}

// The memory figure every memory card shows, and the cards to tell of a new one.
double& sharedMemory() {
    // Outlives the cards, so a card created later shows the last figure at once, before its own
    // first poll answers.
    static double bytes = 0;
    return bytes;
}

// Plain pointers without ownership. A poller enters itself in its constructor and must leave in
// its destructor, or poll() would emit on a destroyed object.
std::vector<MemoryPoller*>& memoryCards() {
    static std::vector<MemoryPoller*> cards;
    return cards;
}

std::optional<DashboardWidget> widgetNamed(const QString& name) {
    return enumFromName<DashboardWidget>(name.toStdString());
}

// The core, or none while start-up has not set it.
CoreController* coreOf(ProviderContainer& container) {
    // Only a StateError is taken as "no core yet"; other exceptions pass on to the caller.
    try {
        return container.read(coreControllerProvider);
    } catch (const StateError&) {
        return nullptr;
    }
}

QStringList namesOf(const std::vector<DashboardWidget>& widgets) {
    QStringList names;
    for (DashboardWidget widget : widgets) {
        names << enumName(widget);
    }
    return names;
}

} // namespace

// Four columns for each started 280 units of width, and at least 8 so that the widest widgets fit.
// A width of 561 gives ceil(2.004) = 3 and so 12 columns; 200 gives 4, raised to 8.
int dashboardColumns(double contentWidth) {
    return std::max(8, 4 * int(std::ceil(contentWidth / 280.0)));
}

// Counted in the columns of dashboardColumns(). Its results are multiples of four, so spans of 4
// and 8 can fill a row without a remainder.
int widgetSpan(DashboardWidget widget) {
    return widget == DashboardWidget::networkSpeed || widget == DashboardWidget::outboundModeV2 ? 8
                                                                                                : 4;
}

int widgetRows(DashboardWidget widget) {
    switch (widget) {
    case DashboardWidget::networkSpeed:
    case DashboardWidget::outboundMode:
    case DashboardWidget::trafficUsage:
        return 2;
    default:
        return 1;
    }
}

// The one rule for both lists: shownWidgets() and addableWidgets() filter by it, so a vpnButton in
// the stored settings is neither shown nor offered for adding.
bool widgetOffered(DashboardWidget widget) {
    return widget != DashboardWidget::vpnButton;
}

std::vector<DashboardWidget> shownWidgets(const std::vector<DashboardWidget>& stored) {
    std::vector<DashboardWidget> shown;
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(shown), widgetOffered);
    return shown;
}

// The result follows the order of the enum's table, whatever order the shown widgets have.
std::vector<DashboardWidget> addableWidgets(const std::vector<DashboardWidget>& shown) {
    std::vector<DashboardWidget> addable;
    for (const auto& entry : EnumWire<DashboardWidget>::values) {
        if (widgetOffered(entry.value) &&
            std::find(shown.begin(), shown.end(), entry.value) == shown.end()) {
            addable.push_back(entry.value);
        }
    }
    return addable;
}

QString runTimeText(std::optional<int64_t> milliseconds) {
    // A missing or negative duration reads as zero time.
    if (!milliseconds || *milliseconds < 0) {
        return QStringLiteral("00:00:00");
    }
    const int64_t seconds = *milliseconds / 1000;
    // The hours have two digits, so from 360000 seconds on the text stays at its highest value.
    if (seconds >= 100 * 3600) {
        return QStringLiteral("99:59:59");
    }
    // Width 2 with '0' as fill pads each part: 3725000 ms became 3725 s, which gives 1, 62 % 60 =
    // 2 and 5, hence 01:02:05.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString countryFlag(const QString& code) {
    const QString upper = code.toUpper();
    // A code that is not two characters long comes back as given, so an empty code yields an empty
    // string.
    if (upper.size() != 2) {
        return code;
    }
    QString flag;
    for (const QChar c : upper) {
        // Shifts a capital letter to its Unicode regional indicator: 'A' is 65 and gives 127462,
        // which is U+1F1E6. Two indicators in a row are drawn as a flag where the font has one.
        // They lie above U+FFFF and need two QChars each, so fromUcs4 does the conversion.
        const char32_t point = char32_t(c.unicode()) + 127397;
        flag += QString::fromUcs4(&point, 1);
    }
    return flag;
}

QStringList outboundModeNames() {
    QStringList names;
    for (const auto& entry : EnumWire<Mode>::values) {
        names << enumName(entry.value);
    }
    return names;
}

QString outboundModeName(int mode) {
    const QStringList names = outboundModeNames();
    // A number outside the table falls back to the first mode's name, so the caller gets a valid
    // name in every case.
    return mode >= 0 && mode < names.size() ? names[mode] : names.front();
}

std::optional<int> outboundModeIndex(const QString& name) {
    // indexOf gives -1 for an unknown name, which becomes an empty optional here. The position
    // doubles as the enum's number in changeModeNamed().
    const qsizetype index = outboundModeNames().indexOf(name);
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

int64_t clientResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The second field of statm is the resident size in pages, hence the page size below: 5000
    // pages of 4096 bytes are 20480000 bytes. An unreadable or short file counts as 0, and
    // readMemory() still adds the core's share.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) {
        return 0;
    }
    return fields[1].trimmed().toLongLong() * int64_t(sysconf(_SC_PAGESIZE));
}

// --- page ---

DashboardPageState::DashboardPageState(QObject* parent)
    : DashboardPageState(qmlContainer(), parent) {}

DashboardPageState::DashboardPageState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // The app settings hold more than the dashboard, so the widget lists are compared before the
    // page is told to rebuild.
    m_subscriptions.push_back(m_container.listen(
        appSettingProvider, [this](const AppSettingProps& before, const AppSettingProps& after) {
            if (before.dashboardWidgets != after.dashboardWidgets) {
                emit widgetsChanged();
            }
        }));
    m_subscriptions.push_back(
        m_container.listen(coreStatusProvider, [this](const CoreStatus&, const CoreStatus&) {
            emit coreStatusChanged();
        }));
}

QStringList DashboardPageState::widgets() const {
    return namesOf(shownWidgets(m_container.read(appSettingProvider).dashboardWidgets));
}

QStringList DashboardPageState::addable() const {
    return namesOf(
        addableWidgets(shownWidgets(m_container.read(appSettingProvider).dashboardWidgets)));
}

int DashboardPageState::coreStatus() const {
    return int(m_container.read(coreStatusProvider));
}

// A name the enum does not know gets the size of an ordinary card, here 4 columns and in rows() a
// height of 1, so the layout has numbers to work with.
int DashboardPageState::span(const QString& widget) const {
    const std::optional<DashboardWidget> w = widgetNamed(widget);
    return w ? widgetSpan(*w) : 4;
}

int DashboardPageState::rows(const QString& widget) const {
    const std::optional<DashboardWidget> w = widgetNamed(widget);
    return w ? widgetRows(*w) : 1;
}

// Replaces the stored list as a whole, in the order given. Unknown names are skipped, and entries
// that widgets() filtered out are lost unless the caller names them.
void DashboardPageState::save(const QStringList& widgets) {
    std::vector<DashboardWidget> list;
    for (const QString& name : widgets) {
        if (const std::optional<DashboardWidget> w = widgetNamed(name)) {
            list.push_back(*w);
        }
    }
    // An empty list, or one of unknown names alone, is not saved; the stored widgets stay.
    if (list.empty()) {
        return;
    }
    m_container.notifier(appSettingProvider)->update([&](AppSettingProps props) {
        props.dashboardWidgets = list;
        return props;
    });
}

namespace {
// Takes a shared_ptr to the action and no page object, so the action stays alive while the
// question is open even if the page is gone by then.
QCoro::Task<void> confirmAndRestart(std::shared_ptr<CoreAction> action, bool connected) {
    const AppLocalizations l;
    auto asking =
        globalState().showMessage(connected ? l.forceRestartCoreTip() : l.restartCoreTip());
    const std::optional<bool> confirmed = co_await std::move(asking);
    // A dialog closed without an answer gives an empty optional, which counts as a no.
    if (confirmed.value_or(false)) {
        auto restarting = action->restartCore();
        co_await std::move(restarting);
    }
}
} // namespace

void DashboardPageState::restartCore() {
    const CoreStatus status = m_container.read(coreStatusProvider);
    // While the core is still connecting the request is dropped without a question. Otherwise the
    // status read here also picks the wording: the force-restart text for a connected core.
    if (status == CoreStatus::connecting) {
        return;
    }
    runUnawaited(
        confirmAndRestart(m_container.read(coreActionProvider), status == CoreStatus::connected));
}

// --- cards ---

DashboardCardsState::DashboardCardsState(QObject* parent)
    : DashboardCardsState(qmlContainer(), parent) {}

DashboardCardsState::DashboardCardsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // One config feeds two signals, so each is raised only when its own fields differ; the enable
    // flag and the stack share switchesChanged.
    m_subscriptions.push_back(m_container.listen(
        patchClashConfigProvider, [this](const PatchClashConfig& a, const PatchClashConfig& b) {
            if (a.mode != b.mode) {
                emit modeChanged();
            }
            if (a.tun.enable != b.tun.enable || a.tun.stack != b.tun.stack) {
                emit switchesChanged();
            }
        }));
    m_subscriptions.push_back(m_container.listen(
        networkSettingProvider, [this](const NetworkProps& a, const NetworkProps& b) {
            if (a.systemProxy != b.systemProxy) {
                emit switchesChanged();
            }
        }));
    m_subscriptions.push_back(m_container.listen(
        trafficsProvider,
        [this](const FixedList<Traffic>&, const FixedList<Traffic>&) { emit trafficChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        totalTrafficProvider, [this](const Traffic&, const Traffic&) { emit totalsChanged(); }));
    m_subscriptions.push_back(
        m_container.listen(networkDetectionProvider,
                           [this](const NetworkDetectionState&, const NetworkDetectionState&) {
                               emit detectionChanged();
                           }));
    m_subscriptions.push_back(m_container.listen(
        localIpProvider, [this](const std::optional<QString>&, const std::optional<QString>&) {
            emit localIpChanged();
        }));
}

int DashboardCardsState::mode() const {
    return int(m_container.read(patchClashConfigProvider).mode);
}

bool DashboardCardsState::tun() const {
    return m_container.read(patchClashConfigProvider).tun.enable;
}

void DashboardCardsState::setTun(bool on) {
    // Does not emit: the subscription above raises switchesChanged once the provider holds a
    // different value.
    m_container.notifier(patchClashConfigProvider)->update([on](PatchClashConfig config) {
        config.tun.enable = on;
        return config;
    });
}

bool DashboardCardsState::systemProxy() const {
    return m_container.read(networkSettingProvider).systemProxy;
}

void DashboardCardsState::setSystemProxy(bool on) {
    m_container.notifier(networkSettingProvider)->update([on](NetworkProps props) {
        props.systemProxy = on;
        return props;
    });
}

int DashboardCardsState::tunStack() const {
    return int(m_container.read(patchClashConfigProvider).tun.stack);
}

void DashboardCardsState::setTunStack(int stack) {
    // Keeps a number without a table entry from being cast to the enum and stored.
    if (stack < 0 || size_t(stack) >= EnumWire<TunStack>::values.size()) {
        return;
    }
    m_container.notifier(patchClashConfigProvider)->update([stack](PatchClashConfig config) {
        config.tun.stack = TunStack(stack);
        return config;
    });
}

void DashboardCardsState::showDetectionTip() {
    const AppLocalizations l;
    runUnawaited(discardResult(
        globalState().showMessage(l.detectionTip(), MessageOptions{.cancelable = false})));
}

QVariantList DashboardCardsState::speedPoints() const {
    QVariantList points{0.0, 0.0};
    for (const Traffic& sample : m_container.read(trafficsProvider)) {
        points.append(sample.speed());
    }
    return points;
}

QString DashboardCardsState::speedText() const {
    const FixedList<Traffic>& samples = m_container.read(trafficsProvider);
    return (samples.isEmpty() ? Traffic{} : samples[samples.size() - 1]).speedText();
}

double DashboardCardsState::totalUp() const {
    return m_container.read(totalTrafficProvider).up;
}

double DashboardCardsState::totalDown() const {
    return m_container.read(totalTrafficProvider).down;
}

bool DashboardCardsState::detecting() const {
    return m_container.read(networkDetectionProvider).isLoading;
}

QString DashboardCardsState::publicIp() const {
    const auto& info = m_container.read(networkDetectionProvider).ipInfo;
    return info ? info->ip : QString();
}

QString DashboardCardsState::flag() const {
    const auto& info = m_container.read(networkDetectionProvider).ipInfo;
    return info ? countryFlag(info->countryCode) : QString();
}

QVariant DashboardCardsState::localIp() const {
    const std::optional<QString>& ip = m_container.read(localIpProvider);
    return ip ? QVariant(*ip) : QVariant();
}

void DashboardCardsState::changeModeNamed(const QString& name) {
    const std::optional<int> index = outboundModeIndex(name);
    // An unknown name or the mode already set stops here, so the setup action is not run for
    // nothing.
    if (index && *index != mode()) {
        changeMode(*index);
    }
}

void DashboardCardsState::changeMode(int mode) {
    if (mode < 0 || size_t(mode) >= EnumWire<Mode>::values.size()) {
        return;
    }
    try {
        m_container.read(setupActionProvider)->changeMode(Mode(mode));
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("[APP] The outbound mode could not be changed: ") +
                   errorText(error));
    }
}

// --- memory ---

MemoryPoller::MemoryPoller(QObject* parent)
    : MemoryPoller(qmlContainer(), parent) {}

// The container must outlive the poller, since the destructor still reads the clock from it.
MemoryPoller::MemoryPoller(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    memoryCards().push_back(this);
    // The first poll once the card's first frame is out.
    schedule(std::chrono::milliseconds(0));
}

MemoryPoller::~MemoryPoller() {
    *m_alive = false;
    std::erase(memoryCards(), this);
    // Set only while a start is pending, because the callback clears it on firing. A poll already
    // waiting for the core has no timer; the expired token stops that one.
    if (m_timer) {
        m_container.read(clockProvider).timers->cancel(*m_timer);
    }
}

double MemoryPoller::bytes() const {
    return sharedMemory();
}

void MemoryPoller::setClientMemoryReader(std::function<int64_t()> reader) {
    // An empty function restores the built-in reader, so the reader can be called without a check.
    clientMemoryReader() = reader ? std::move(reader) : clientResidentBytes;
}

void MemoryPoller::schedule(std::chrono::milliseconds delay) {
    std::weak_ptr<bool> alive = m_alive;
    // The callback holds a weak token and tests it before touching the object.
    m_timer = m_container.read(clockProvider).timers->start(delay, [this, alive] {
        if (!alive.expired()) {
            // Cleared before poll() so that the destructor does not cancel an id that has already
            // fired.
            m_timer.reset();
            poll();
        }
    });
}

namespace {
// Adds the core's memory to the client's own and passes the sum to done. With the client at 80 MB
// and the core at 40 MB it reports 120 MB; without a completed core, 80 MB. A failed read is
// caught here, so done still runs and the polling goes on.
QCoro::Task<void> readMemory(CoreController* core, std::weak_ptr<bool> alive,
                             std::function<void(int64_t)> done) {
    int64_t total = clientMemoryReader()();
    if (core && core->isCompleted()) {
        try {
            auto reading = core->getMemory();
            total += co_await std::move(reading);
        } catch (const std::exception& error) {
            // The client's figure alone this time; the next poll asks again.
            logWarning(QStringLiteral("[APP] The core's memory could not be read: ") +
                       errorText(error));
        }
    }
    // The poller may have been destroyed during the wait, and done holds a bare pointer to it.
    if (!alive.expired()) {
        done(total);
    }
}
} // namespace

void MemoryPoller::poll() {
    runUnawaited(readMemory(coreOf(m_container), m_alive, [this](int64_t total) {
        // The figure is shared, so the card whose poll finds a new value tells the others too. An
        // unchanged sum raises no bytesChanged, but polled() follows either way.
        if (sharedMemory() != double(total)) {
            sharedMemory() = double(total);
            for (MemoryPoller* card : memoryCards()) {
                emit card->bytesChanged();
            }
        }
        emit polled();
        // The next poll depends on this callback; a path that skipped it would end this card's
        // polling for good.
        schedule(kMemoryInterval);
    }));
}

void MemoryPoller::requestGc() {
    CoreController* core = coreOf(m_container);
    if (!core || !core->isCompleted()) {
        return;
    }
    // The core is a parameter and not a capture: parameters are copied into the coroutine's frame,
    // while the lambda object is gone after this statement, possibly before the coroutine ends.
    runUnawaited([](CoreController* core) -> QCoro::Task<void> {
        try {
            auto gc = core->requestGc();
            co_await std::move(gc);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("[APP] The core's memory could not be freed: ") +
                       errorText(error));
        }
    }(core));
}

// --- start button ---

StartButtonState::StartButtonState(QObject* parent)
    : StartButtonState(qmlContainer(), parent) {}

StartButtonState::StartButtonState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // One handler serves four providers of different types, hence the auto parameters. "this->" is
    // needed because the plain name would mean the variable being declared.
    auto changed = [this](const auto&, const auto&) { emit this->changed(); };
    m_subscriptions.push_back(m_container.listen(isStartProvider, changed));
    m_subscriptions.push_back(m_container.listen(suspendProvider, changed));
    m_subscriptions.push_back(m_container.listen(runTimeProvider, changed));
    m_subscriptions.push_back(m_container.listen(profilesProvider, changed));
}

StartButtonState::~StartButtonState() {
    *m_alive = false;
}

bool StartButtonState::shown() const {
    return !m_container.read(profilesProvider).empty();
}

bool StartButtonState::started() const {
    return m_container.read(isStartProvider);
}

bool StartButtonState::suspended() const {
    return m_container.read(suspendProvider);
}

QString StartButtonState::timeText() const {
    return runTimeText(m_container.read(runTimeProvider));
}

namespace {
// Runs one press of the button to its end, with a message for the user on failure and on a
// verified start; a successful stop is silent. Failures are caught, so done is reached on both
// paths and can release the button.
QCoro::Task<void> runToggle(std::shared_ptr<SetupAction> action, bool start,
                            std::weak_ptr<bool> alive, std::function<void()> done) {
    const AppLocalizations l;
    std::exception_ptr failure;
    try {
        if (start) {
            auto verifying = action->connectAndVerify();
            co_await std::move(verifying);
        } else {
            auto stopping = action->updateStatus(false);
            co_await std::move(stopping);
        }
    } catch (...) {
        // Kept as a pointer because it is needed twice after the handler: rethrown for the log
        // text, and passed on to choose the user's message.
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("Connection button toggle failed: ") +
                       errorTextAndType(error));
        } catch (...) {
            logWarning(QStringLiteral("Connection button toggle failed: unknown error"));
        }
        // A failed stop is a plain connection failure.
        globalState().showNotifier(start ? connectionFailureMessage(failure, l)
                                         : l.hostedNodeConnectFailed());
    } else if (start) {
        globalState().showNotifier(l.hostedConnectionVerified());
    }
    // The messages above appear even if the button is gone; only the report back to it is skipped.
    if (!alive.expired()) {
        done();
    }
}
} // namespace

void StartButtonState::toggle() {
    // Presses during a running toggle are dropped, not queued.
    if (m_busy) {
        return;
    }
    const bool start = !m_container.read(isStartProvider);
    // Set before the coroutine is started, since a QCoro task runs at once up to its first
    // suspension and could finish, and clear the flag, within the call below.
    m_busy = true;
    emit changed();
    runUnawaited(runToggle(m_container.read(setupActionProvider), start, m_alive, [this] {
        m_busy = false;
        emit changed();
        emit toggled();
    }));
}

} // namespace app::proxies
