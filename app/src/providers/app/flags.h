#pragma once

// Small pieces of application state that are neither settings nor core data: the attached flag,
// the current page, counters that make others recompute, busy indicators, per-key selections and
// search texts, the effective TUN state and a few platform facts.

#include "common/data/json.h"
#include "models/enum/enums.h"
#include "models/state.h"
#include "providers/app/clock.h"
#include "providers/provider.h"

#include <QSet>
#include <optional>

namespace app {

// The platform's system bar style; this platform sets none, so it stays empty.
struct SystemUiOverlayStyle {
    std::optional<uint32_t> statusBarColor;
    std::optional<uint32_t> navigationBarColor;
    std::optional<Brightness> statusBarIconBrightness;
    std::optional<Brightness> navigationBarIconBrightness;
    bool operator==(const SystemUiOverlayStyle&) const = default;
};

APP_ENUM(LocationPermission, denied, granted)

template <class T>
class FlagNotifier : public Notifier<T> {
protected:
    T build(Ref&) override { return T{}; }
};

class Init final : public FlagNotifier<bool> {};

class BackBlock final : public FlagNotifier<bool> {
public:
    void backBlock() { setState(true); }
    void unBackBlock() { setState(false); }
};

class CurrentPageLabel final : public Notifier<PageLabel> {
public:
    void toProfiles() { setState(PageLabel::profiles); }

protected:
    PageLabel build(Ref&) override { return PageLabel::dashboard; }
};

// A counter whose increment makes its watchers recompute.
class CounterNotifier : public FlagNotifier<int64_t> {
public:
    // Increments by one; the value before.
    int64_t add() {
        const int64_t before = state();
        setState(before + 1);
        return before;
    }
};

class SortNum final : public CounterNotifier {};
class CheckIpNum final : public CounterNotifier {};

class SystemBrightness final : public Notifier<Brightness> {
protected:
    Brightness build(Ref&) override { return Brightness::dark; }
};

class RealTunEnable final : public FlagNotifier<bool> {};
class SystemUiOverlayStyleState final : public FlagNotifier<SystemUiOverlayStyle> {};
class HostedNodeSyncPending final : public FlagNotifier<bool> {};
class ConnectionVerificationPending final : public FlagNotifier<bool> {};
class CurrentSSID final : public FlagNotifier<std::optional<QString>> {};
class BatteryOptimizationDisable final : public FlagNotifier<bool> {};

class LocationPermissions final : public Notifier<LocationPermission> {
protected:
    LocationPermission build(Ref&) override { return LocationPermission::denied; }
};

// The busy indicator of one operation; once started it stays on for at least a second, so a
// quick operation does not flicker.
class Loading final : public FamilyNotifier<bool, LoadingTag> {
public:
    static constexpr int64_t kMinimumOnMillis = 1000;

    ~Loading() override;
    void start();
    // Returns at once; the indicator goes off now or when its second is over.
    void stop();

protected:
    bool build(Ref&) override { return false; }
    void setUp(Ref& ref) override;

private:
    ProviderClock m_clock;
    std::optional<int64_t> m_startMicros;
    std::optional<TimerSource::TimerId> m_stopTimer;
    // Timers that outlive the notifier find it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The search text of a list (named apart from the database's Query).
class QueryText final : public FamilyNotifier<QString, QueryTag> {
protected:
    QString build(Ref&) override { return {}; }
};

// The selected items of one screen's list.
class Items final : public FamilyNotifier<QSet<QString>, QString> {
protected:
    QSet<QString> build(Ref&) override { return {}; }
};

// One selected value of a screen, of any kind, or none.
class Item final : public FamilyNotifier<std::optional<Json>, QString> {
protected:
    std::optional<Json> build(Ref&) override { return std::nullopt; }
};

// The keys of the runs under way (a profile's or a provider's update, a geo resource's
// download), in one set: a long list follows every row's run with one listener, and a run's
// start or end tells only the readers of its own key (isUpdatingProvider).
class UpdatingKeys final : public FlagNotifier<QSet<QString>> {
public:
    void set(const QString& key, bool updating);
};

// The part of the updating set that one key's run touches (Ref::selectPart).
size_t updatingPart(const QString& key);

extern const NotifierProvider<Init> initProvider;
extern const NotifierProvider<BackBlock> backBlockProvider;
extern const NotifierProvider<CurrentPageLabel> currentPageLabelProvider;
extern const NotifierProvider<SortNum> sortNumProvider;
extern const NotifierProvider<CheckIpNum> checkIpNumProvider;
extern const NotifierProvider<SystemBrightness> systemBrightnessProvider;
extern const NotifierProvider<RealTunEnable> realTunEnableProvider;
extern const NotifierProvider<SystemUiOverlayStyleState> systemUiOverlayStyleStateProvider;
extern const NotifierProvider<HostedNodeSyncPending> hostedNodeSyncPendingProvider;
extern const NotifierProvider<ConnectionVerificationPending> connectionVerificationPendingProvider;
extern const NotifierProvider<CurrentSSID> currentSSIDProvider;
extern const NotifierProvider<BatteryOptimizationDisable> batteryOptimizationDisableProvider;
extern const NotifierProvider<LocationPermissions> locationPermissionsProvider;

extern const NotifierFamily<Loading, LoadingTag> loadingProvider;
extern const NotifierFamily<QueryText, QueryTag> queryProvider;
extern const NotifierFamily<Items, QString> itemsProvider;
extern const NotifierFamily<Item, QString> itemProvider;
// Forgets its runs once no screen shows any of them, as the screens' other flags do.
extern const NotifierProvider<UpdatingKeys> updatingKeysProvider;
// Whether the run of one key is under way.
extern const ProviderFamily<bool, QString> isUpdatingProvider;

} // namespace app
