#pragma once

// Physical keyboard keys by USB HID usage code (page in the upper 16 bits, the keyboard's keys on
// page 0x07), to and from what Linux reports for a key. One table serves both the system-wide
// grabs and the hot-key recorder, so a recorded key is the key that is grabbed.

#include <cstdint>

namespace app::platform {

// The X key code of a USB HID keyboard usage (evdev code + 8), or 0 for a key X cannot grab.
int x11KeyCodeForUsbHid(int64_t usbHidUsage);
// The usage of an X key code (also the native scan code of Qt's X11 and Wayland key events), or
// 0 for a code without one.
int64_t usbHidForX11KeyCode(int keyCode);
// The usage of a Qt::Key, for key events without a native code; 0 for a key without one.
int64_t usbHidForQtKey(int qtKey);
// A key event's physical key: by its native scan code when it has one, else by its Qt::Key.
int64_t usbHidForKeyEvent(int qtKey, uint32_t nativeScanCode);

} // namespace app::platform
