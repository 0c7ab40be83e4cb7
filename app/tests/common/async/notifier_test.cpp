/*
 * Checks when a StateHolder reports a change and when it stays silent. Each test wraps a value in
 * Watched, whose callback counts notifications, then drives the holder through set, update or
 * setValue and compares the running count. Structs and numbers are compared by value, shared
 * pointers and lists by the storage they refer to. The count builds up within a test, so the order
 * of the calls matters.
 */
#include "common/async/notifier.h"
#include "common/base/errors.h"
#include "common/base/fixed_list.h"

#include <QList>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace app {
namespace {

struct Settings {
    bool autoLaunch = false;
    QString theme = "system";
    double width = 240;
    bool operator==(const Settings&) const = default;
};

// A holder with a notification counter, as a provider would wire it.
template <class T>
struct Watched {
    int notified = 0;
    StateHolder<T> holder;
    // The callback captures this, so a Watched has to stay where it was built: a copied or moved
    // one would go on counting into the old object.
    explicit Watched(T initial = T{})
        : holder(std::move(initial), [this] { ++notified; }) {}
};

TEST(Notifier, UpdateStoresAndNotifiesOnlyRealChanges) {
    Watched<Settings> settings;
    // Returning the state untouched yields an equal Settings, so update returns false and the
    // callback does not run.
    EXPECT_FALSE(settings.holder.update([](Settings s) { return s; }));
    EXPECT_EQ(settings.notified, 0);

    EXPECT_TRUE(settings.holder.update([](Settings s) {
        s.theme = "dark";
        return s;
    }));
    EXPECT_EQ(settings.holder.value().theme, "dark");
    EXPECT_EQ(settings.notified, 1);
}

TEST(Notifier, NumbersByValueAndNaNAlwaysChanges) {
    Watched<double> sideWidth(0.0);
    sideWidth.holder.set(240.0);
    sideWidth.holder.set(240.0);
    EXPECT_EQ(sideWidth.notified, 1);

    const double nan = std::nan("");
    // NaN differs from itself, so 240 to NaN and NaN to NaN both count: 1 + 2 = 3.
    sideWidth.holder.set(nan);
    sideWidth.holder.set(nan);
    EXPECT_EQ(sideWidth.notified, 3);
    EXPECT_TRUE(updateShouldNotify(Settings{.width = nan}, Settings{.width = nan}));
}

TEST(Notifier, ContainersCountByIdentity) {
    using Groups = std::shared_ptr<const std::vector<QString>>;
    const Groups first = std::make_shared<const std::vector<QString>>(std::vector<QString>{"a"});
    Watched<Groups> groups(first);
    groups.holder.set(first);
    EXPECT_EQ(groups.notified, 0);
    // The contents are equal but the address is new, which is enough to notify.
    groups.holder.set(std::make_shared<const std::vector<QString>>(*first));
    EXPECT_EQ(groups.notified, 1);

    const QList<int> list{1, 2};
    Watched<QList<int>> items(list);
    items.holder.set(list); // a copy sharing the same data is the same container
    EXPECT_EQ(items.notified, 0);
    QList<int> rebuilt{1, 2};
    items.holder.set(rebuilt);
    EXPECT_EQ(items.notified, 1);

    FixedList<int> history(3, {1});
    Watched<FixedList<int>> logs(history);
    FixedList<int> next = logs.holder.value().copyWith();
    next.add(2);
    logs.holder.set(next);
    EXPECT_EQ(logs.notified, 1);
}

TEST(Notifier, AsyncValueTurnsIntoLoadedData) {
    using Scripts = std::shared_ptr<const std::vector<QString>>;
    Watched<AsyncValue<Scripts>> scripts;
    EXPECT_EQ(scripts.holder.value().status, AsyncValue<Scripts>::Status::loading);
    const auto loaded = std::make_shared<const std::vector<QString>>(std::vector<QString>{"s"});
    EXPECT_TRUE(setValue(scripts.holder, loaded));
    EXPECT_EQ(scripts.holder.value().status, AsyncValue<Scripts>::Status::data);
    EXPECT_EQ(scripts.holder.value().data, loaded);
    EXPECT_FALSE(setValue(scripts.holder, loaded));

    scripts.holder.set(
        AsyncValue<Scripts>::withError(std::make_exception_ptr(StateError("load failed"))));
    EXPECT_EQ(scripts.holder.value().status, AsyncValue<Scripts>::Status::error);
    // The pointer is the one loaded before, yet this is a change because the status goes from
    // error back to data.
    EXPECT_TRUE(setValue(scripts.holder, loaded));
    EXPECT_EQ(scripts.holder.value().status, AsyncValue<Scripts>::Status::data);
    EXPECT_FALSE(scripts.holder.value().error);
    // Loading to data, data to error and error to data make three; the repeated setValue adds
    // none.
    EXPECT_EQ(scripts.notified, 3);
}

} // namespace
} // namespace app
