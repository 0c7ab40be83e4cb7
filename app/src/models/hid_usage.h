#pragma once

// USB HID usage codes of the physical keyboard keys, as hot keys store them
// (HotKeyAction::key): the usage page in the upper 16 bits and the usage in the lower. The
// keyboard's keys are on page 0x07. Fn has no standard usage: it is sent by the keyboard's own
// firmware, so the stores use a code outside the keyboard page for it.

#include <cstdint>

namespace app::hid {

constexpr int64_t kKeyboardPage = 0x00070000;

constexpr int64_t keyboard(int64_t usage) {
    return kKeyboardPage | usage;
}

// Letters A to Z are consecutive, as are the digits 1 to 9 followed by 0.
constexpr int64_t kKeyA = keyboard(0x04);
constexpr int64_t kKeyZ = keyboard(0x1d);
constexpr int64_t kDigit1 = keyboard(0x1e);
constexpr int64_t kDigit9 = keyboard(0x26);
constexpr int64_t kDigit0 = keyboard(0x27);
constexpr int64_t kEnter = keyboard(0x28);
constexpr int64_t kEscape = keyboard(0x29);
constexpr int64_t kBackspace = keyboard(0x2a);
constexpr int64_t kTab = keyboard(0x2b);
constexpr int64_t kSpace = keyboard(0x2c);
constexpr int64_t kMinus = keyboard(0x2d);
constexpr int64_t kEqual = keyboard(0x2e);
constexpr int64_t kBracketLeft = keyboard(0x2f);
constexpr int64_t kBracketRight = keyboard(0x30);
constexpr int64_t kBackslash = keyboard(0x31);
constexpr int64_t kSemicolon = keyboard(0x33);
constexpr int64_t kQuote = keyboard(0x34);
constexpr int64_t kBackquote = keyboard(0x35);
constexpr int64_t kComma = keyboard(0x36);
constexpr int64_t kPeriod = keyboard(0x37);
constexpr int64_t kSlash = keyboard(0x38);
constexpr int64_t kCapsLock = keyboard(0x39);
// F1 to F12 are consecutive; F13 and above lie elsewhere.
constexpr int64_t kF1 = keyboard(0x3a);
constexpr int64_t kF12 = keyboard(0x45);
constexpr int64_t kPrintScreen = keyboard(0x46);
constexpr int64_t kScrollLock = keyboard(0x47);
constexpr int64_t kPause = keyboard(0x48);
constexpr int64_t kInsert = keyboard(0x49);
constexpr int64_t kHome = keyboard(0x4a);
constexpr int64_t kPageUp = keyboard(0x4b);
constexpr int64_t kDelete = keyboard(0x4c);
constexpr int64_t kEnd = keyboard(0x4d);
constexpr int64_t kPageDown = keyboard(0x4e);
constexpr int64_t kArrowRight = keyboard(0x4f);
constexpr int64_t kArrowLeft = keyboard(0x50);
constexpr int64_t kArrowDown = keyboard(0x51);
constexpr int64_t kArrowUp = keyboard(0x52);
constexpr int64_t kNumLock = keyboard(0x53);
// The numeric keypad: 1 to 9, then 0, are consecutive.
constexpr int64_t kNumpad1 = keyboard(0x59);
constexpr int64_t kNumpad0 = keyboard(0x62);
constexpr int64_t kF13 = keyboard(0x68);
constexpr int64_t kControlLeft = keyboard(0xe0);
constexpr int64_t kShiftLeft = keyboard(0xe1);
constexpr int64_t kAltLeft = keyboard(0xe2);
constexpr int64_t kMetaLeft = keyboard(0xe3);
constexpr int64_t kControlRight = keyboard(0xe4);
constexpr int64_t kShiftRight = keyboard(0xe5);
constexpr int64_t kAltRight = keyboard(0xe6);
constexpr int64_t kMetaRight = keyboard(0xe7);
// Fn: usage 0x12 of page 0, the code hot-key stores use for it.
constexpr int64_t kFn = 0x00000012;

} // namespace app::hid
