// The key table shared by the system-wide grabs and the hot-key recorder: a key read from an X
// key code is the key that is grabbed, and Qt's key names stand in where events carry no code.

#include "platform/key_codes.h"

#include <Qt>
#include <gtest/gtest.h>

namespace app::platform {
namespace {

constexpr int64_t kKeyK = 0x0007000e;
constexpr int64_t kKeyQ = 0x00070014;
constexpr int64_t kBackslash = 0x00070031;
constexpr int64_t kNonUsHash = 0x00070032;
constexpr int64_t kEscape = 0x00070029;
constexpr int64_t kControlLeft = 0x000700e0;
constexpr int64_t kMetaRight = 0x000700e7;

TEST(KeyCodes, EveryGrabbableKeyReadsBackAsItself) {
    int grabbable = 0;
    for (int64_t usage = 0x00070000; usage <= 0x000700ff; ++usage) {
        const int code = x11KeyCodeForUsbHid(usage);
        if (code == 0) {
            continue;
        }
        ++grabbable;
        // Two keys share one evdev code; the backslash stands for both.
        EXPECT_EQ(usbHidForX11KeyCode(code), usage == kNonUsHash ? kBackslash : usage)
            << std::hex << usage;
    }
    EXPECT_GT(grabbable, 100);
    EXPECT_EQ(x11KeyCodeForUsbHid(kKeyK), 45);
    EXPECT_EQ(usbHidForX11KeyCode(37), kControlLeft);
    EXPECT_EQ(usbHidForX11KeyCode(134), kMetaRight);
    // Outside the keyboard page, below the offset, past the table: nothing.
    EXPECT_EQ(x11KeyCodeForUsbHid(0x00000012), 0);
    for (const int code : {0, 7, 8, 300}) {
        EXPECT_EQ(usbHidForX11KeyCode(code), 0) << code;
    }
}

TEST(KeyCodes, AKeyEventIsToldByItsNativeCodeElseByItsQtKey) {
    // A French layout's A sits on the Q key: the physical key counts.
    EXPECT_EQ(usbHidForKeyEvent(Qt::Key_A, 24), kKeyQ);
    EXPECT_EQ(usbHidForKeyEvent(Qt::Key_K, 0), kKeyK);
    EXPECT_EQ(usbHidForKeyEvent(Qt::Key_Escape, 0), kEscape);
    EXPECT_EQ(usbHidForKeyEvent(Qt::Key_Control, 0), kControlLeft);
    // A native code without a key falls back on the Qt key.
    EXPECT_EQ(usbHidForKeyEvent(Qt::Key_K, 255), kKeyK);
    EXPECT_EQ(usbHidForQtKey(Qt::Key_0), 0x00070027);
    EXPECT_EQ(usbHidForQtKey(Qt::Key_F12), 0x00070045);
    EXPECT_EQ(usbHidForQtKey(Qt::Key_VolumeUp), 0);
}

} // namespace
} // namespace app::platform
