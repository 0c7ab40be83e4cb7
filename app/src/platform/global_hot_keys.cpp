/*
 * Grabs key combinations on the X root window and runs a handler when one goes down.
 * registerHotKey turns the USB HID usage into an X key code, grabs a variant for each lock-key
 * state and stores a Grab. A socket notifier then calls readEvents, which compares key presses
 * with the stored grabs. Everything depends on m_connection: when it is null, registering throws
 * and unregisterAll has nothing to release.
 */
#include "platform/global_hot_keys.h"

#include <QHash>
#include <QSocketNotifier>
#include <vector>
#include <xcb/xcb.h>

namespace app::platform {

namespace {

// Assumes the usual X layout, with Alt on Mod1 and the Meta key on Mod4. Names without a mask
// here, such as fn, end in the exception.
uint16_t x11ModifierMask(const QString& name) {
    if (name == u"alt") {
        return XCB_MOD_MASK_1;
    }
    if (name == u"control") {
        return XCB_MOD_MASK_CONTROL;
    }
    if (name == u"shift") {
        return XCB_MOD_MASK_SHIFT;
    }
    if (name == u"meta") {
        return XCB_MOD_MASK_4;
    }
    if (name == u"capsLock") {
        return XCB_MOD_MASK_LOCK;
    }
    throw HotKeyError("the modifier " + name.toStdString() + " cannot be grabbed under X11");
}

class X11HotKeys final : public GlobalHotKeys {
public:
    explicit X11HotKeys(const QString& display) {
        // Under Wayland an X connection reaches Xwayland, whose grabs see only X clients' keys.
        if (display.isEmpty() && qgetenv("XDG_SESSION_TYPE") == "wayland") {
            return;
        }
        const QByteArray name = display.toLocal8Bit();
        m_connection = xcb_connect(display.isEmpty() ? nullptr : name.constData(), nullptr);
        // xcb_connect returns an object even when it fails, and that object too must be released
        // with xcb_disconnect.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                       QSocketNotifier::Read);
        // With the notifier as context object, the connection to the lambda ends together with it.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { readEvents(); });
    }

    ~X11HotKeys() override {
        if (m_connection) {
            unregisterAll();
            // The notifier watches the connection's descriptor, so it must go before
            // xcb_disconnect closes that.
            m_notifier.reset();
            xcb_disconnect(m_connection);
        }
    }

    void unregisterAll() override {
        if (!m_connection) {
            m_grabs.clear();
            return;
        }
        for (const Grab& grab : m_grabs) {
            for (uint16_t mask : grab.masks) {
                xcb_ungrab_key(m_connection, grab.keyCode, m_root, mask);
            }
        }
        // Requests wait in xcb's buffer; without the flush the keys could stay grabbed for a
        // while.
        xcb_flush(m_connection);
        m_grabs.clear();
    }

    // All or nothing: an unknown key or modifier throws before anything is grabbed, and a refused
    // variant releases those before it. The id appears only in the error text, so registering it
    // again adds a second entry instead of replacing the first.
    void registerHotKey(const QString& id, int64_t usbHidUsage, const QStringList& modifiers,
                        std::function<void()> onKeyDown) override {
        if (!m_connection) {
            throw HotKeyError("global hot keys need an X11 session");
        }
        const int keyCode = x11KeyCodeForUsbHid(usbHidUsage);
        if (keyCode == 0) {
            throw HotKeyError("the key " + QString::number(usbHidUsage, 16).toStdString() +
                              " has no X key code");
        }
        uint16_t base = 0;
        for (const QString& modifier : modifiers) {
            base |= x11ModifierMask(modifier);
        }
        // The same combination with NumLock (Mod2) or CapsLock on, unless CapsLock is asked for.
        std::vector<uint16_t> masks{base, uint16_t(base | XCB_MOD_MASK_2)};
        // X matches a grab's modifiers exactly, so each lock state needs its own. Control is 4,
        // CapsLock 2 and NumLock 16, which gives the masks 4, 20, 6 and 22; with CapsLock asked
        // for, only 6 and 22.
        if (!(base & XCB_MOD_MASK_LOCK)) {
            masks.push_back(base | XCB_MOD_MASK_LOCK);
            masks.push_back(base | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        }
        std::vector<uint16_t> grabbed;
        for (uint16_t mask : masks) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(m_connection, 1, m_root, mask, xcb_keycode_t(keyCode),
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waits for the server's answer, so a refusal is known here and does not turn up later
            // among the events. The error is allocated by xcb and must be freed.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                free(error);
                for (uint16_t done : grabbed) {
                    xcb_ungrab_key(m_connection, xcb_keycode_t(keyCode), m_root, done);
                }
                xcb_flush(m_connection);
                throw HotKeyError("the combination for hot key " + id.toStdString() +
                                  " is taken by another program");
            }
            grabbed.push_back(mask);
        }
        m_grabs.push_back(
            Grab{xcb_keycode_t(keyCode), base, std::move(grabbed), std::move(onKeyDown)});
    }

private:
    struct Grab {
        xcb_keycode_t keyCode;
        // The combination as asked for, without lock variants; readEvents compares with this one.
        uint16_t mask;
        // The variants actually grabbed, each of which needs its own ungrab.
        std::vector<uint16_t> masks;
        std::function<void()> onKeyDown;
    };

    void readEvents() {
        std::vector<std::function<void()>> due;
        // Drains the queue, because one notifier signal can stand for several events.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by a client through SendEvent, so it is not part
            // of the type.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                // Removes NumLock and the first three mouse buttons. Control pressed with both
                // locks on arrives as 22, becomes 6 here and 4 once CapsLock is dropped below,
                // which equals the mask of plain Control.
                const uint16_t state =
                    press->state &
                    ~(uint16_t(XCB_MOD_MASK_2) | uint16_t(XCB_KEY_BUT_MASK_BUTTON_1) |
                      uint16_t(XCB_KEY_BUT_MASK_BUTTON_2) | uint16_t(XCB_KEY_BUT_MASK_BUTTON_3));
                for (const Grab& grab : m_grabs) {
                    const uint16_t lockFree = grab.mask & XCB_MOD_MASK_LOCK
                                                  ? state
                                                  : uint16_t(state & ~XCB_MOD_MASK_LOCK);
                    if (grab.keyCode == press->detail && lockFree == grab.mask) {
                        // Copied, so that a handler calling unregisterAll does not destroy the
                        // function that is running.
                        due.push_back(grab.onKeyDown);
                    }
                }
            }
            free(event);
        }
        // Handlers run after the read: one may change the grabs.
        for (const auto& handler : due) {
            handler();
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Grab> m_grabs;
};

} // namespace

std::unique_ptr<GlobalHotKeys> createX11HotKeys(const QString& display) {
    return std::make_unique<X11HotKeys>(display);
}

} // namespace app::platform
