// The hotkey recorder: key events to a combination, what Confirm and Remove store, and what they
// refuse.

#include "settings/hot_key_recorder.h"

#include "l10n/app_localizations.h"
#include "models/hid_usage.h"
#include "providers/config/settings.h"

#include <gtest/gtest.h>

namespace app::settings {
namespace {

constexpr int64_t kKeyK = hid::kKeyA + ('K' - 'A');

TEST(RecordKeyDown, ModifiersAreTheHeldGroupsOtherThanThePressedKeys) {
    struct Case {
        const char* name;
        int64_t key;
        std::set<int64_t> held;
        OrderedSet<KeyboardModifier> modifiers;
    };
    const Case cases[] = {
        {"a letter alone", kKeyK, {kKeyK}, {}},
        {"control alone is the key", hid::kControlLeft, {hid::kControlLeft}, {}},
        {"control then shift",
         hid::kShiftLeft,
         {hid::kControlLeft, hid::kShiftLeft},
         {KeyboardModifier::control}},
        // Either key of a pair counts; the order is fixed whatever the order of the presses.
        {"right shift, left control",
         kKeyK,
         {hid::kShiftRight, hid::kControlLeft, kKeyK},
         {KeyboardModifier::control, KeyboardModifier::shift}},
        {"every modifier",
         hid::kEscape,
         {hid::kMetaRight, hid::kShiftLeft, hid::kCapsLock, hid::kAltRight, hid::kControlRight},
         {KeyboardModifier::alt, KeyboardModifier::capsLock, KeyboardModifier::control,
          KeyboardModifier::meta, KeyboardModifier::shift}},
        // The other control key is the same modifier as the pressed one.
        {"both control keys", hid::kControlRight, {hid::kControlLeft}, {}},
    };
    for (const Case& c : cases) {
        const HotKeyAction recorded = recordKeyDown(HotAction::tun, c.key, c.held);
        EXPECT_EQ(recorded.action, HotAction::tun) << c.name;
        EXPECT_EQ(recorded.key, c.key) << c.name;
        EXPECT_EQ(recorded.modifiers, c.modifiers) << c.name;
    }
}

class Recorder : public ::testing::Test {
protected:
    Recorder() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    std::vector<HotKeyAction> stored() { return m_container.read(hotKeyActionsProvider); }
    // A press as the offscreen platform sends it: no native code, the modifiers held before.
    static void press(HotKeyRecorder& recorder, Qt::Key key, Qt::KeyboardModifiers held = {}) {
        recorder.keyDown(key, 0, int(held));
    }

    ProviderContainer m_container;
};

TEST_F(Recorder, ControlShiftKIsStoredAndRefusedForAnotherActionOrAgain) {
    HotKeyRecorder start(m_container);
    start.setAction("start");
    EXPECT_FALSE(start.hasKey());
    press(start, Qt::Key_Control);
    EXPECT_EQ(start.keyLabel(), "CTRL");
    EXPECT_TRUE(start.modifierLabels().isEmpty());
    press(start, Qt::Key_Shift, Qt::ControlModifier);
    press(start, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Releasing the keys keeps the last combination.
    start.keyUp(Qt::Key_K, 0);
    start.keyUp(Qt::Key_Shift, 0);
    EXPECT_EQ(start.modifierLabels(), (QStringList{"CTRL", "SHIFT"}));
    EXPECT_EQ(start.keyLabel(), "K");
    EXPECT_EQ(start.confirm(), QString());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0],
              (HotKeyAction{
                  HotAction::start, kKeyK, {KeyboardModifier::control, KeyboardModifier::shift}}));

    // The same keys, pressed in the other order, for Show/Hide; then Start/Stop's own again.
    for (const char* action : {"view", "start"}) {
        HotKeyRecorder other(m_container);
        other.setAction(action);
        press(other, Qt::Key_Shift);
        press(other, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(other.confirm(), "Hotkey conflict") << action;
    }
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Recorder, IncompleteCombinationsAreRefused) {
    HotKeyRecorder recorder(m_container);
    recorder.setAction("mode");
    EXPECT_EQ(recorder.confirm(), "Please enter the correct hotkey");
    press(recorder, Qt::Key_K);
    EXPECT_EQ(recorder.confirm(), "Please enter the correct hotkey");
    press(recorder, Qt::Key_Alt);
    EXPECT_EQ(recorder.confirm(), "Please enter the correct hotkey");
    EXPECT_TRUE(stored().empty());
}

TEST_F(Recorder, CapsLockCountsAsHeldFromItsPressToItsRelease) {
    HotKeyRecorder recorder(m_container);
    recorder.setAction("proxy");
    press(recorder, Qt::Key_CapsLock);
    press(recorder, Qt::Key_Escape);
    // Escape is recorded like any key.
    EXPECT_EQ(recorder.modifierLabels(), QStringList{"CAPSLOCK"});
    EXPECT_EQ(recorder.keyLabel(), "ESCAPE");
    recorder.keyUp(Qt::Key_CapsLock, 0);
    press(recorder, Qt::Key_Escape);
    EXPECT_TRUE(recorder.modifierLabels().isEmpty());
}

TEST_F(Recorder, RemoveStoresTheActionWithoutAKey) {
    m_container.notifier(hotKeyActionsProvider)
        ->setState({HotKeyAction{HotAction::tun, kKeyK, {KeyboardModifier::alt}}});
    HotKeyRecorder recorder(m_container);
    // It starts from the stored entry.
    recorder.setAction("tun");
    EXPECT_EQ(recorder.keyLabel(), "K");
    EXPECT_EQ(recorder.modifierLabels(), QStringList{"ALT"});
    recorder.remove();
    // An action without an entry gets one without a key.
    recorder.setAction("view");
    recorder.remove();
    EXPECT_EQ(stored(), (std::vector<HotKeyAction>{{HotAction::tun, std::nullopt, {}},
                                                   {HotAction::view, std::nullopt, {}}}));

    HotKeyBinding binding(m_container);
    binding.setAction("tun");
    int changes = 0;
    QObject::connect(&binding, &HotKeyBinding::labelChanged, [&] { ++changes; });
    EXPECT_EQ(binding.label(), "No HotKey");
    HotKeyRecorder again(m_container);
    again.setAction("tun");
    press(again, Qt::Key_F5, Qt::MetaModifier);
    EXPECT_EQ(again.confirm(), QString());
    EXPECT_EQ(binding.label(), "WIN+F5");
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace app::settings
