/*
 * Tests global hot keys against a private X server, with xdotool pressing the keys. Two hot key
 * objects on the same display play two programs competing for a combination. Presses arrive as X
 * events, so the test has to process events before it counts them. Failures to register are
 * expected as HotKeyError.
 */
#include "platform/global_hot_keys.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using test::processEventsUntil;
using test::runXdotool;
using test::XServer;

// The key that xdotool types as k below.
constexpr int64_t kGrabKeyK = 0x0007000e;

TEST(X11HotKeysTest, AGrabbedCombinationRunsItsHandlerAlsoUnderNumLock) {
    if (!test::haveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    auto hotKeys = platform::createX11HotKeys(server.display());
    int presses = 0;
    hotKeys->registerHotKey("a", kGrabKeyK, {"control", "alt"}, [&] { ++presses; });

    // Another program asking for the same combination is refused.
    auto other = platform::createX11HotKeys(server.display());
    // The modifiers are given in the other order on purpose: it is still the same combination.
    EXPECT_THROW(other->registerHotKey("b", kGrabKeyK, {"alt", "control"}, [] {}),
                 platform::HotKeyError);
    // Without Alt it is a different combination.
    EXPECT_NO_THROW(other->registerHotKey("c", kGrabKeyK, {"control"}, [] {}));

    // Waits for the handler, then compares exactly, so a press counted twice by then fails too.
    const auto pressAndWait = [&](int expected) {
        ASSERT_EQ(runXdotool(server.display(), {"key", "ctrl+alt+k"}), 0);
        processEventsUntil([&] { return presses >= expected; });
        EXPECT_EQ(presses, expected);
    };
    pressAndWait(1);
    // X counts Num Lock as a modifier, and a grab matches the exact modifier state, so a grab for
    // Ctrl+Alt alone would miss this press.
    ASSERT_EQ(runXdotool(server.display(), {"key", "Num_Lock"}), 0);
    pressAndWait(2);

    hotKeys->unregisterAll();
    // Free again for another program.
    EXPECT_NO_THROW(other->registerHotKey("d", kGrabKeyK, {"control", "alt"}, [] {}));
}

TEST(X11HotKeysTest, NoDisplayOrAnUnknownKeyIsAClearError) {
    // Creating the object without a display does not throw; the error comes with the first
    // registration.
    auto hotKeys = platform::createX11HotKeys(":9876");
    EXPECT_THROW(hotKeys->registerHotKey("a", kGrabKeyK, {"control"}, [] {}),
                 platform::HotKeyError);
    XServer server;
    if (server.display().isEmpty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    auto onServer = platform::createX11HotKeys(server.display());
    // With a working display, the key code and then the modifier name are what gets refused.
    EXPECT_THROW(onServer->registerHotKey("a", 0x000700a0, {"control"}, [] {}),
                 platform::HotKeyError);
    EXPECT_THROW(onServer->registerHotKey("a", kGrabKeyK, {"fn"}, [] {}), platform::HotKeyError);
}

} // namespace
} // namespace app
