/*
 * Translates between USB HID keyboard usages, X key codes and Qt keys, with 0 as the answer when
 * there is no match. Two constant tables lead from usages to evdev codes, and the way back is
 * computed from the same tables so that both directions agree. X codes pass through evdev by
 * adding or subtracting the offset. For a key event the scan code is tried first and the Qt key is
 * the fallback.
 */
#include "platform/key_codes.h"

#include <Qt>
#include <array>
#include <utility>

namespace app::platform {

namespace {

// The page sits in the upper 16 bits, the usage in the lower: usage 0x04 is written 0x00070004.
constexpr int64_t kKeyboardPage = 0x00070000;
// X key codes are evdev codes shifted by 8.
constexpr int kX11KeyCodeOffset = 8;

// Linux input codes of the keyboard page's usages 0x00 to 0x73 (0: none).
constexpr std::array<uint8_t, 0x74> kKeyboardPageToEvdev = {
    0,   0,   0,   0,  30, 48,  46,  32,  18,  33,  34,  35,  23,  36,  37,  38,  //
    50,  49,  24,  25, 16, 19,  31,  20,  22,  47,  17,  45,  21,  44,  2,   3,   //
    4,   5,   6,   7,  8,  9,   10,  11,  28,  1,   14,  15,  57,  12,  13,  26,  //
    27,  43,  43,  39, 40, 41,  51,  52,  53,  58,  59,  60,  61,  62,  63,  64,  //
    65,  66,  67,  68, 87, 88,  99,  70,  119, 110, 102, 104, 111, 107, 109, 106, //
    105, 108, 103, 69, 98, 55,  74,  78,  96,  79,  80,  81,  75,  76,  77,  71,  //
    72,  73,  82,  83, 86, 127, 116, 117, 183, 184, 185, 186, 187, 188, 189, 190, //
    191, 192, 193, 194};
// Left and right Control, Shift, Alt and Meta (usages 0xe0 to 0xe7).
constexpr int64_t kFirstModifierUsage = 0xe0;
// Indexed by usage minus 0xe0, so 0xe4 is found at index 4 and gives 97.
constexpr std::array<uint8_t, 8> kModifierUsageToEvdev = {29, 42, 56, 125, 97, 54, 100, 126};

// The same table read backwards; where two usages share an evdev code (the backslash and the
// non-US hash key) the first one wins.
std::array<int64_t, 256> buildEvdevToUsage() {
    std::array<int64_t, 256> usages{};
    for (size_t usage = 0; usage < kKeyboardPageToEvdev.size(); ++usage) {
        const uint8_t evdev = kKeyboardPageToEvdev[usage];
        // A stored value has the page bits set and cannot be 0, so 0 means not taken yet. Usages
        // 0x31 and 0x32 both have code 43, and entry 43 keeps 0x00070031.
        if (evdev != 0 && usages[evdev] == 0) {
            usages[evdev] = kKeyboardPage | int64_t(usage);
        }
    }
    for (size_t i = 0; i < kModifierUsageToEvdev.size(); ++i) {
        // Needs no test for a taken entry, as none of these eight codes occurs in the first table.
        usages[kModifierUsageToEvdev[i]] = kKeyboardPage | (kFirstModifierUsage + int64_t(i));
    }
    return usages;
}

int64_t keyboard(int64_t usage) {
    return kKeyboardPage | usage;
}

} // namespace

// 0x00070004 has evdev code 30 and gives 38; 0x000700e0 has 29 and gives 37. Usages between the
// two tables, 0x74 to 0xdf, match neither branch and give 0.
int x11KeyCodeForUsbHid(int64_t usbHidUsage) {
    if ((usbHidUsage & 0xffff0000) != kKeyboardPage) {
        return 0;
    }
    const int64_t usage = usbHidUsage & 0xffff;
    int evdev = 0;
    if (usage < int64_t(kKeyboardPageToEvdev.size())) {
        evdev = kKeyboardPageToEvdev[size_t(usage)];
    } else if (usage >= kFirstModifierUsage &&
               usage < kFirstModifierUsage + int64_t(kModifierUsageToEvdev.size())) {
        evdev = kModifierUsageToEvdev[size_t(usage - kFirstModifierUsage)];
    }
    // Tested before the offset is added, or a key without a code would come out as 8.
    return evdev == 0 ? 0 : evdev + kX11KeyCodeOffset;
}

int64_t usbHidForX11KeyCode(int keyCode) {
    // Built at the first call and kept; the initialisation of a local static is thread-safe.
    static const std::array<int64_t, 256> usages = buildEvdevToUsage();
    const int evdev = keyCode - kX11KeyCodeOffset;
    // Key codes up to 8 and from 264 on fall outside the table.
    if (evdev <= 0 || evdev >= int(usages.size())) {
        return 0;
    }
    return usages[size_t(evdev)];
}

// Letters, 1 to 9 and F1 to F12 run consecutively in both numberings, so a difference is enough:
// Key_C is 0x04 + 2 = 0x06. Zero needs the table because HID places it after 9, at 0x27, while Qt
// has it before 1.
int64_t usbHidForQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return keyboard(0x04 + (qtKey - Qt::Key_A));
    }
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) {
        return keyboard(0x1e + (qtKey - Qt::Key_1));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return keyboard(0x3a + (qtKey - Qt::Key_F1));
    }
    // A Qt key does not tell left from right, so Control, Shift, Alt and Meta map to the left
    // usages. Both Return and Enter become 0x28, and Backtab is the Tab key with Shift held.
    static constexpr std::pair<int, int64_t> kNamed[] = {
        {Qt::Key_0, 0x27},          {Qt::Key_Return, 0x28},      {Qt::Key_Enter, 0x28},
        {Qt::Key_Escape, 0x29},     {Qt::Key_Backspace, 0x2a},   {Qt::Key_Tab, 0x2b},
        {Qt::Key_Backtab, 0x2b},    {Qt::Key_Space, 0x2c},       {Qt::Key_Minus, 0x2d},
        {Qt::Key_Equal, 0x2e},      {Qt::Key_BracketLeft, 0x2f}, {Qt::Key_BracketRight, 0x30},
        {Qt::Key_Backslash, 0x31},  {Qt::Key_Semicolon, 0x33},   {Qt::Key_Apostrophe, 0x34},
        {Qt::Key_QuoteLeft, 0x35},  {Qt::Key_Comma, 0x36},       {Qt::Key_Period, 0x37},
        {Qt::Key_Slash, 0x38},      {Qt::Key_CapsLock, 0x39},    {Qt::Key_Print, 0x46},
        {Qt::Key_ScrollLock, 0x47}, {Qt::Key_Pause, 0x48},       {Qt::Key_Insert, 0x49},
        {Qt::Key_Home, 0x4a},       {Qt::Key_PageUp, 0x4b},      {Qt::Key_Delete, 0x4c},
        {Qt::Key_End, 0x4d},        {Qt::Key_PageDown, 0x4e},    {Qt::Key_Right, 0x4f},
        {Qt::Key_Left, 0x50},       {Qt::Key_Down, 0x51},        {Qt::Key_Up, 0x52},
        {Qt::Key_NumLock, 0x53},    {Qt::Key_Control, 0xe0},     {Qt::Key_Shift, 0xe1},
        {Qt::Key_Alt, 0xe2},        {Qt::Key_Meta, 0xe3},        {Qt::Key_AltGr, 0xe6},
    };
    for (const auto& [key, usage] : kNamed) {
        if (key == qtKey) {
            return keyboard(usage);
        }
    }
    return 0;
}

// The scan code names the physical key whatever the layout, while the Qt key follows the layout.
// On a French keyboard the key with X code 24 gives usage 0x14, though Qt reports Key_A, which
// would be 0x04. The Qt key decides when the scan code is 0 or has no usage in the table.
int64_t usbHidForKeyEvent(int qtKey, uint32_t nativeScanCode) {
    if (nativeScanCode != 0) {
        if (const int64_t usage = usbHidForX11KeyCode(int(nativeScanCode)); usage != 0) {
            return usage;
        }
    }
    return usbHidForQtKey(qtKey);
}

} // namespace app::platform
