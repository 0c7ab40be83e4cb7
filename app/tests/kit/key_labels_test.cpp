#include "kit/key_labels.h"
#include "models/enum/enums.h"
#include "models/hid_usage.h"

#include <gtest/gtest.h>

namespace app::kit {
namespace {

TEST(KeyLabels, TableOfKnownKeys) {
    const std::pair<int64_t, const char*> cases[] = {
        {hid::kKeyA, "A"},
        {hid::kKeyZ, "Z"},
        {hid::keyboard(0x10), "M"},
        {hid::kDigit1, "1"},
        {hid::kDigit9, "9"},
        {hid::kDigit0, "0"},
        {hid::kEnter, "ENTER"},
        {hid::kSpace, "SPACE"},
        {hid::kBackslash, "\\"},
        // The quote key is a double quotation mark, not an apostrophe.
        {hid::kQuote, "\""},
        {hid::kBackquote, "`"},
        {hid::kCapsLock, "CAPSLOCK"},
        {hid::kF1, "F1"},
        {hid::kF12, "F12"},
        {hid::kPageDown, "PAGEDOWN"},
        {hid::kArrowUp, "↑"},
        {hid::kArrowRight, "→"},
        // Left and right modifiers share a label.
        {hid::kControlLeft, "CTRL"},
        {hid::kControlRight, "CTRL"},
        {hid::kShiftRight, "SHIFT"},
        {hid::kAltRight, "ALT"},
        {hid::kMetaLeft, "WIN"},
        {hid::kFn, "FN"},
        // The keypad's digits, F13 and unlisted keys have none.
        {hid::kNumpad1, "Unknown"},
        {hid::kNumpad0, "Unknown"},
        {hid::kF13, "Unknown"},
        {hid::kInsert, "Unknown"},
        {0, "Unknown"},
        // A keyboard usage without its page is another key.
        {0x04, "Unknown"},
    };
    for (const auto& [usage, label] : cases) {
        EXPECT_EQ(keyLabel(usage), QString::fromUtf8(label)) << std::hex << usage;
    }
    EXPECT_EQ(knownKeyLabelCount(), 83);
}

TEST(KeyLabels, EveryModifierKeyHasALabel) {
    // The hot-key settings name modifiers by their keys; each of them is in the table.
    for (const KeyboardModifier modifier :
         {KeyboardModifier::alt, KeyboardModifier::capsLock, KeyboardModifier::control,
          KeyboardModifier::fn, KeyboardModifier::meta, KeyboardModifier::shift}) {
        for (const PhysicalKey& key : keyboardModifierPhysicalKeys(modifier)) {
            EXPECT_NE(keyLabel(key.usbHidUsage), QStringLiteral("Unknown")) << key.label;
        }
    }
}

} // namespace
} // namespace app::kit
