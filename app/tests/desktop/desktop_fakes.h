#pragma once

#include "common/async/completer.h"
#include "desktop/desktop_commands.h"
#include "desktop/window.h"
#include "platform/global_hot_keys.h"
#include "platform/tray_icon.h"
#include "platform/window_control.h"
#include "providers/container.h"
#include "support/manual_timer_source.h"

#include "platform/file_picker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace app::test {

// Runs the event loop until done holds or limit has passed; whether it holds.
template <class Done>
bool spinUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    // done is asked before the clock, so a condition that already holds returns without handling
    // events. A condition that never holds turns the call into a fixed wait with the event loop
    // running. done is asked once more at the end and must bear repeated calls.
    while (!done() && clock.elapsed() < limit.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning at full load.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Answers every file dialog at once with the path the test chose (none: cancelled).
class AnsweringPicker final : public platform::FilePicker {
public:
    std::optional<QString> answer;
    QStringList asked;

    void pickOpenFile(const QString& folder, const QStringList& filters, Answer done) override {
        asked << "open " + folder + " " + filters.join(",");
        // Called before pickOpenFile returns, so a test needs no event loop to see the outcome.
        done(answer);
    }
    void pickSavePath(const QString& folder, const QString& name, Answer done) override {
        asked << "save " + folder + " " + name;
        done(answer);
    }

    // The answer to "Replace?" (recorded as "replace <path>").
    bool replace = false;
    // The returned function refers to this picker, which must outlive it. replace is read when the
    // question is asked, so a test may change it after handing the function over.
    std::function<QCoro::Task<bool>(QString path)> confirmReplace() {
        return [this](QString path) -> QCoro::Task<bool> {
            asked << "replace " + path;
            co_return replace;
        };
    }
};

// Records each command as a line ("handleClose true", "changeMode global").
class RecordingCommands : public DesktopCommands {
public:
    QStringList calls;

    void handleClose(bool mayExit) override {
        calls << QStringLiteral("handleClose ") + (mayExit ? "true" : "false");
    }
    void handleExit() override { calls << "handleExit"; }
    void updateStart() override { calls << "updateStart"; }
    void updateMode() override { calls << "updateMode"; }
    void changeMode(Mode mode) override { calls << "changeMode " + enumName(mode); }
    void updateVisible() override { calls << "updateVisible"; }
    void updateSystemProxy() override { calls << "updateSystemProxy"; }
    void updateTun() override { calls << "updateTun"; }
    void updateAutoLaunch() override { calls << "updateAutoLaunch"; }
    void saveSettingsSoon() override { calls << "saveSettingsSoon"; }
    void applyAutoLaunch(bool enabled) override {
        calls << QStringLiteral("applyAutoLaunch ") + (enabled ? "true" : "false");
    }
    void updateGroupsDebounce() override { calls << "updateGroupsDebounce"; }
    void tryCheckIp() override { calls << "tryCheckIp"; }
    void updateBrightness() override { calls << "updateBrightness"; }
    void checkPermissions() override { calls << "checkPermissions"; }
    // Each listener call ends when the test completes listenerDone (at once when it is none).
    QCoro::Task<void> stopListener() override { return listener("stopListener"); }
    QCoro::Task<void> startListener() override { return listener("startListener"); }

    // Left empty, listener calls finish at once. A completer set here keeps the calls that follow
    // open, and completing it with an error makes them fail.
    std::optional<Completer<void>> listenerDone;

private:
    QCoro::Task<void> listener(const char* name) {
        // Recorded before the wait, so a test can see that the call was made while it is still
        // open.
        calls << name;
        if (listenerDone) {
            // A copy shares its state with the test's completer. Taking it before the wait ties
            // this call to the one it began with, even if listenerDone is replaced meanwhile.
            const Completer<void> done = *listenerDone;
            co_await done;
        }
    }
};

// A window that only keeps its state; events are sent by the test.
class FakeWindowControl final : public platform::WindowControl {
public:
    bool visible = false;
    bool maximized = false;
    bool minimized = false;
    bool onTop = false;
    bool closeGuard = false;
    bool centred = false;
    int drags = 0;
    int closes = 0;
    QPoint pos{10, 10};
    QSize sz{100, 100};
    QSize minimum;
    std::vector<QRect> screenList{QRect(0, 0, 1920, 1080)};
    std::vector<platform::WindowEvents*> listeners;

    bool isVisible() const override { return visible; }
    // Also ends the minimized state, so a minimized window that is shown counts as restored.
    // Neither show, hide nor minimize tells the listeners; a test sends such events through tell.
    void show() override {
        visible = true;
        minimized = false;
    }
    void hide() override { visible = false; }
    // Just counted: the window stays as visible as it was, and no event is sent.
    void close() override { ++closes; }
    bool isMaximized() const override { return maximized; }
    void maximize() override { setState(maximized, true); }
    void unmaximize() override { setState(maximized, false); }
    bool isMinimized() const override { return minimized; }
    void minimize() override { minimized = true; }
    bool isAlwaysOnTop() const override { return onTop; }
    void setAlwaysOnTop(bool on) override { setState(onTop, on); }
    void startDrag() override { ++drags; }
    QPoint position() const override { return pos; }
    QSize size() const override { return sz; }
    void setSize(QSize size) override { sz = size; }
    void setMinimumSize(QSize size) override { minimum = size; }
    void move(QPoint topLeft) override { pos = topLeft; }
    void center() override { centred = true; }
    std::vector<QRect> screens() const override { return screenList; }
    void setCloseGuard(bool on) override { closeGuard = on; }
    void addListener(platform::WindowEvents* l) override { listeners.push_back(l); }
    // Removes all equal entries, so a listener added twice is gone after one call, and an unknown
    // one is ignored.
    void removeListener(platform::WindowEvents* l) override { std::erase(listeners, l); }

    template <class F>
    void tell(F f) {
        // Walks a copy because a listener may add or remove listeners while it is called, which
        // would invalidate the loop's iterators. One removed meanwhile is still called in this
        // round, so it must stay alive until the round ends.
        const auto copy = listeners;
        for (auto* l : copy) {
            f(*l);
        }
    }

private:
    // The flag is stored before the listeners are told, so they read the new value. They are told
    // even when the value was the same already.
    void setState(bool& flag, bool value) {
        flag = value;
        tell([](platform::WindowEvents& l) { l.onWindowStateChanged(); });
    }
};

class FakeTrayIcon final : public platform::TrayIcon {
public:
    QString icon;
    QString toolTip;
    std::vector<platform::TrayMenuItem> menu;
    int updates = 0;
    int popUps = 0;
    bool destroyed = false;
    bool failIcon = false;
    platform::TrayEvents* listener = nullptr;

    void setIcon(const QString& path) override {
        // Throws before storing, so icon keeps the last path that was accepted.
        if (failIcon) {
            throw std::runtime_error("icon rejected");
        }
        icon = path;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setContextMenu(std::vector<platform::TrayMenuItem> items) override {
        menu = std::move(items);
        // Counts menus set, so a test can tell a rebuilt menu from an untouched one even when the
        // entries are equal.
        ++updates;
    }
    void popUpContextMenu() override { ++popUps; }
    void destroy() override { destroyed = true; }
    void setListener(platform::TrayEvents* l) override { listener = l; }

    // Clicks the entry with this label, as the platform would.
    void click(const QString& label) {
        for (const auto& item : menu) {
            if (item.label == label) {
                // Copied because the action may set a new menu, which destroys the item it was
                // started from. For the same reason the loop is left right after the click instead
                // of going on through the old entries. The listener hears of the click after the
                // action has run.
                const auto run = item.onClick;
                run();
                if (listener) {
                    listener->onTrayMenuItemClicked();
                }
                return;
            }
        }
        // A label that is not in the menu fails the test loudly instead of passing as a click
        // without effect.
        throw std::runtime_error("no tray entry " + label.toStdString());
    }
};

class FakeHotKeys final : public platform::GlobalHotKeys {
public:
    struct Registration {
        QString id;
        int64_t key;
        QStringList modifiers;
        std::function<void()> onKeyDown;
    };
    std::vector<Registration> registered;
    int unregisterCalls = 0;
    std::optional<int64_t> refusedKey;

    void unregisterAll() override {
        ++unregisterCalls;
        registered.clear();
    }
    void registerHotKey(const QString& id, int64_t key, const QStringList& modifiers,
                        std::function<void()> onKeyDown) override {
        // An empty refusedKey equals no key, so by default nothing is refused. A refused key
        // throws before it is recorded and so never appears in registered.
        if (refusedKey == key) {
            throw platform::HotKeyError("taken");
        }
        registered.push_back({id, key, modifiers, std::move(onKeyDown)});
    }
};

// The window with its render switch on hand-moved timers, a command recorder and a container.
struct DesktopFixture : ::testing::Test {
    // The order of these members is the order of construction: throttler needs timers, render
    // needs throttler, and window needs control and render. Destruction runs the other way, so
    // none outlives what it refers to.
    ManualTimerSource timers;
    Throttler throttler{timers};
    Render render{throttler};
    FakeWindowControl control;
    Window window{control, render};
    RecordingCommands commands;
    ProviderContainer container;
};

} // namespace app::test
