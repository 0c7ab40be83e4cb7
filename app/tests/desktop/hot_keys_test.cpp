/*
 * Checks how a list of key bindings in the provider container turns into registrations with a
 * hot-key service, and how a pressed key turns into a command. A test puts bindings into
 * hotKeyActionsProvider, builds a HotKeyManager over the fakes and reads what the fakes recorded.
 * Registration happens while the manager is constructed and again when the provider's list
 * changes, with no event loop in between. Two further tests cover the window's close shortcut and
 * the translation of USB key usages to X key codes.
 */
#include "desktop/hot_key_manager.h"
#include "desktop_fakes.h"
#include "providers/config/settings.h"
#include "support/qt_text.h"

#include <QSet>
#include <gtest/gtest.h>

namespace app {
namespace {

constexpr int64_t kKeyK = 0x0007000e;
constexpr int64_t kKeyS = 0x00070016;

HotKeyAction binding(HotAction action, std::optional<int64_t> key,
                     OrderedSet<KeyboardModifier> modifiers) {
    return HotKeyAction{action, key, std::move(modifiers)};
}

// The manager is not a member: each test builds it in its own body, so bindings and a refused key
// can be in place before its constructor registers anything. It is then also destroyed before the
// container and the fakes it was given.
struct HotKeyFixture : ::testing::Test {
    void setBindings(std::vector<HotKeyAction> bindings) {
        container.notifier(hotKeyActionsProvider)->setState(std::move(bindings));
    }

    ProviderContainer container;
    test::FakeHotKeys hotKeys;
    test::RecordingCommands commands;
};

TEST_F(HotKeyFixture, OnlyBindingsWithAKeyAndAModifierAreRegistered) {
    setBindings(
        {binding(HotAction::start, kKeyK, {}),
         binding(HotAction::view, std::nullopt, {KeyboardModifier::control}),
         binding(HotAction::mode, kKeyK, {KeyboardModifier::control, KeyboardModifier::alt}),
         binding(HotAction::mode, kKeyS, {KeyboardModifier::shift})});
    HotKeyManager manager(container, hotKeys, commands);
    // Of the four bindings the first has no modifier and the second no key, so two remain. They
    // keep the list's order, which is why index 0 is kKeyK with control and alt.
    ASSERT_EQ(hotKeys.registered.size(), 2u);
    EXPECT_EQ(hotKeys.registered[0].key, kKeyK);
    EXPECT_EQ(hotKeys.registered[0].modifiers, (QStringList{"control", "alt"}));
    EXPECT_EQ(hotKeys.registered[1].modifiers, QStringList{"shift"});
    // Two keys for one command: both run it.
    hotKeys.registered[0].onKeyDown();
    hotKeys.registered[1].onKeyDown();
    EXPECT_EQ(commands.calls, (QStringList{"updateMode", "updateMode"}));
}

TEST_F(HotKeyFixture, EachActionRunsItsCommand) {
    HotKeyManager manager(container, hotKeys, commands);
    for (HotAction a :
         {HotAction::start, HotAction::view, HotAction::mode, HotAction::proxy, HotAction::tun}) {
        manager.handleHotKeyAction(a);
    }
    EXPECT_EQ(commands.calls, (QStringList{"updateStart", "updateVisible", "updateMode",
                                           "updateSystemProxy", "updateTun"}));
}

TEST_F(HotKeyFixture, AChangeReRegistersEverythingWithNewIdentifiers) {
    setBindings({binding(HotAction::start, kKeyK, {KeyboardModifier::control}),
                 binding(HotAction::tun, kKeyS, {KeyboardModifier::control})});
    HotKeyManager manager(container, hotKeys, commands);
    QSet<QString> firstIds;
    for (const auto& r : hotKeys.registered) {
        firstIds << r.id;
    }
    // Counted after construction, so only the unregister calls made by the coming change are
    // measured.
    const int unregisters = hotKeys.unregisterCalls;

    setBindings(
        {binding(HotAction::start, kKeyK, {KeyboardModifier::control, KeyboardModifier::shift}),
         binding(HotAction::tun, kKeyS, {KeyboardModifier::control})});
    // Only the first binding gains a modifier, yet the whole list is replaced: one unregister call
    // covers both bindings, and even the unchanged one returns under a new identifier.
    EXPECT_EQ(hotKeys.unregisterCalls, unregisters + 1);
    ASSERT_EQ(hotKeys.registered.size(), 2u);
    for (const auto& r : hotKeys.registered) {
        EXPECT_FALSE(firstIds.contains(r.id));
    }
    // The same list again changes nothing.
    setBindings(container.read(hotKeyActionsProvider));
    EXPECT_EQ(hotKeys.unregisterCalls, unregisters + 1);
}

TEST_F(HotKeyFixture, ARefusedKeyLeavesTheOthersRegistered) {
    hotKeys.refusedKey = kKeyK;
    setBindings({binding(HotAction::start, kKeyK, {KeyboardModifier::control}),
                 binding(HotAction::tun, kKeyS, {KeyboardModifier::control})});
    HotKeyManager manager(container, hotKeys, commands);
    ASSERT_EQ(hotKeys.registered.size(), 1u);
    EXPECT_EQ(hotKeys.registered[0].key, kKeyS);
    EXPECT_EQ(manager.registeredCount(), 1);
}

TEST(WindowShortcutsTest, ControlWHidesWithoutExiting) {
    test::RecordingCommands commands;
    WindowShortcuts shortcuts(commands);
    EXPECT_EQ(shortcuts.closeWindow(), QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    shortcuts.closeWindowIntent();
    EXPECT_EQ(commands.calls, QStringList{"handleClose false"});
}

TEST(X11KeyCodes, UsbUsagesMapToXKeyCodes) {
    struct Case {
        int64_t usage;
        int keyCode;
    };
    // X key codes of the evdev driver: the kernel's code + 8.
    for (const Case c :
         {Case{0x00070004, 38}, Case{0x0007001d, 52}, Case{0x0007001e, 10}, Case{0x00070027, 19},
          Case{0x0007003a, 67}, Case{0x00070045, 96}, Case{0x0007004f, 114}, Case{0x000700e0, 37},
          Case{0x000700e7, 134}, Case{0x00070000, 0}, Case{0x000700a0, 0}, Case{0x00000012, 0},
          Case{0x000c0004, 0}}) {
        // The first case is the kernel's code 30 plus 8, giving 38. An unmapped usage gives 0. The
        // upper half counts too: 0x000c0004 shares its low half with 0x00070004 but must not map
        // to the same key.
        EXPECT_EQ(platform::x11KeyCodeForUsbHid(c.usage), c.keyCode) << std::hex << c.usage;
    }
}

} // namespace
} // namespace app
