/*
 * Follows a service slot through its life: empty, filled, cleared and destroyed. After each change
 * the tests ask the static missing() list whether the slot's name is there, and require() shows
 * what a user of the slot gets. The list is shared by all slots in the process, so the tests look
 * only for their own names and never compare the whole list.
 */
#include "common/base/service_slot.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace app {
namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual QString greet() = 0;
};

TEST(ServiceSlot, AnEmptySlotIsNamedUntilFilledAndRequireFailsWithItsName) {
    ServiceSlot<std::function<int()>> count("test count");
    ServiceSlot<std::shared_ptr<Greeter>> greeter("test greeter");
    EXPECT_TRUE(ServiceSlotBase::missing().contains(QStringLiteral("test count")));
    EXPECT_TRUE(ServiceSlotBase::missing().contains(QStringLiteral("test greeter")));
    try {
        count.require();
        // FAIL returns from the test, so nothing is installed after a wrong answer.
        FAIL() << "an empty slot answered";
    } catch (const StateError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("test count is not installed"));
    }

    count.install([] { return 3; });
    struct Hello final : Greeter {
        QString greet() override { return QStringLiteral("hello"); }
    };
    greeter.install(std::make_shared<Hello>());
    EXPECT_FALSE(ServiceSlotBase::missing().contains(QStringLiteral("test count")));
    // The first call fetches the installed function and the second one runs it.
    EXPECT_EQ(count.require()(), 3);
    EXPECT_EQ(greeter.require()->greet(), QStringLiteral("hello"));

    count.clear();
    EXPECT_TRUE(ServiceSlotBase::missing().contains(QStringLiteral("test count")));
}

TEST(ServiceSlot, ASlotThatEndsLeavesTheRegistry) {
    {
        // The inner block destroys the slot before the last check, while it is still empty, so
        // only its destructor can have removed the name.
        ServiceSlot<std::function<void()>> shortLived("test short-lived");
        EXPECT_TRUE(ServiceSlotBase::missing().contains(QStringLiteral("test short-lived")));
    }
    EXPECT_FALSE(ServiceSlotBase::missing().contains(QStringLiteral("test short-lived")));
}

} // namespace
} // namespace app
