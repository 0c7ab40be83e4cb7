#pragma once

#include "platform/key_codes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace app::platform {

// A hot key that could not be registered: the key is unknown, the combination is taken by
// another program, or the session has no way to grab keys (Wayland, no display).
class HotKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// System-wide hot keys of this process, by physical key (USB HID usage code, page in the upper
// 16 bits) and modifier names (alt, capsLock, control, fn, meta, shift).
class GlobalHotKeys {
public:
    virtual ~GlobalHotKeys() = default;
    virtual void unregisterAll() = 0;
    // onKeyDown runs on the caller's thread each time the combination goes down.
    virtual void registerHotKey(const QString& id, int64_t usbHidUsage,
                                const QStringList& modifiers, std::function<void()> onKeyDown) = 0;
};

// X11 key grabs on the display's root window over a connection of its own; the grabs also hold
// with NumLock or CapsLock on. display empty: $DISPLAY. Every registration fails with HotKeyError
// when no X display answers.
std::unique_ptr<GlobalHotKeys> createX11HotKeys(const QString& display = {});

} // namespace app::platform
