/*
 * Runs ColorSchemeWatcher against a dbus-daemon started afresh for each test, so the desktop's own
 * settings play no part. The fixture starts the daemon and reads its address, the fake portal
 * joins that bus under the well-known portal name, and the watcher connects by address. Answers
 * and signals arrive through the Qt event loop, so the tests wait by pumping it.
 */
#include "fake_portal.h"
#include "platform/color_scheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

namespace app::platform {
namespace {

// The condition is evaluated once more after the loop, so it must bear repeated calls, and one
// that comes true at the deadline still counts.
template <class Done>
bool spinFor(Done done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A message bus of the test's own.
struct PrivateBus : ::testing::Test {
    QProcess daemon;
    QString address;

    // With --nofork the daemon stays the process QProcess started, so kill() reaches it. Its first
    // output line is the address.
    void SetUp() override {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(spinFor([&] { return daemon.canReadLine(); }));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("color-scheme:" + address);
        daemon.kill();
        daemon.waitForFinished();
    }
};

TEST_F(PrivateBus, TheSchemeFollowsThePortal) {
    QDBusConnection portalBus = QDBusConnection::connectToBus(address, "portal");
    ASSERT_TRUE(portalBus.isConnected());
    test::FakePortal portal;
    // Set before the watcher exists: no signal has been sent when it first turns dark, so that
    // value comes from the portal's Read.
    portal.scheme = 1;
    ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));

    ColorSchemeWatcher watcher(address);
    std::vector<bool> changes;
    watcher.setHandler([&](bool dark) { changes.push_back(dark); });
    EXPECT_TRUE(watcher.isFollowing());
    ASSERT_TRUE(spinFor([&] { return watcher.prefersDark(); }));

    const auto publish = [&](uint scheme) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        signal << "org.freedesktop.appearance"
               << "color-scheme" << QVariant::fromValue(QDBusVariant(scheme));
        portalBus.send(signal);
    };
    // Both 2 and 0 mean light, so 1 is published between them to make 0 a visible change. Waiting
    // after each one keeps the recorded order fixed.
    publish(2);
    ASSERT_TRUE(spinFor([&] { return !watcher.prefersDark(); }));
    publish(1);
    ASSERT_TRUE(spinFor([&] { return watcher.prefersDark(); }));
    publish(0);
    ASSERT_TRUE(spinFor([&] { return !watcher.prefersDark(); }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PrivateBus, WithoutAPortalItIsLight) {
    ColorSchemeWatcher watcher(address);
    // The condition is never true, so this just runs the event loop for 300 ms to let a late
    // answer arrive.
    spinFor([] { return false; }, 300);
    EXPECT_FALSE(watcher.prefersDark());
}

} // namespace
} // namespace app::platform
