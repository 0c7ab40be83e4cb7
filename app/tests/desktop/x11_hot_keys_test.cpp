#include "desktop/hot_key_manager.h"
#include "desktop/window.h"
#include "desktop_fakes.h"
#include "platform/global_hot_keys.h"
#include "providers/config/settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace app {
namespace {

constexpr int64_t kGrabKeyK = 0x0007000e;

// A private X server for the test (Xvfb on a display number it picks itself).
class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
            return;
        }
        m_process.start("Xvfb",
                        {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        const QDeadlineTimer deadline(20000);
        while (!m_process.canReadLine() && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.isEmpty()) {
            m_display = ":" + QString::fromLatin1(line);
        }
    }
    ~XServer() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

int runXdotool(const QString& display, const QStringList& args) {
    QProcess xdotool;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    xdotool.setProcessEnvironment(env);
    xdotool.start("xdotool", args);
    xdotool.waitForFinished(10000);
    return xdotool.exitCode();
}

// Runs the event loop until done() holds or 10 s have passed (the X server's answer is real I/O).
template <class F>
void processEventsUntil(F done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

TEST(X11HotKeysTest, AGrabbedCombinationRunsItsHandlerAlsoUnderNumLock) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    auto hotKeys = platform::createX11HotKeys(server.display());
    int presses = 0;
    hotKeys->registerHotKey("a", kGrabKeyK, {"control", "alt"}, [&] { ++presses; });

    // Another program asking for the same combination is refused.
    auto other = platform::createX11HotKeys(server.display());
    EXPECT_THROW(other->registerHotKey("b", kGrabKeyK, {"alt", "control"}, [] {}),
                 platform::HotKeyError);
    // Without Alt it is a different combination.
    EXPECT_NO_THROW(other->registerHotKey("c", kGrabKeyK, {"control"}, [] {}));

    const auto pressAndWait = [&](int expected) {
        ASSERT_EQ(runXdotool(server.display(), {"key", "ctrl+alt+k"}), 0);
        processEventsUntil([&] { return presses >= expected; });
        EXPECT_EQ(presses, expected);
    };
    pressAndWait(1);
    ASSERT_EQ(runXdotool(server.display(), {"key", "Num_Lock"}), 0);
    pressAndWait(2);

    hotKeys->unregisterAll();
    // Free again for another program.
    EXPECT_NO_THROW(other->registerHotKey("d", kGrabKeyK, {"control", "alt"}, [] {}));
}

// The view command as the controller runs it: hide a visible window, show a hidden one.
class ViewToggle final : public test::RecordingCommands {
public:
    explicit ViewToggle(Window& window)
        : m_window(window) {}
    void updateVisible() override {
        if (m_window.isVisible()) {
            m_window.hide();
        } else {
            m_window.show();
        }
    }

private:
    Window& m_window;
};

TEST(X11HotKeysTest, TheViewHotKeyTogglesTheWindow) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    auto hotKeys = platform::createX11HotKeys(server.display());
    test::FakeWindowControl control;
    Render render;
    Window window(control, render);
    ViewToggle commands(window);
    ProviderContainer container;
    container.notifier(hotKeyActionsProvider)
        ->setState({HotKeyAction{
            HotAction::view, kGrabKeyK, {KeyboardModifier::control, KeyboardModifier::shift}}});
    HotKeyManager manager(container, *hotKeys, commands);
    ASSERT_EQ(manager.registeredCount(), 1);

    for (const bool expected : {true, false}) {
        ASSERT_EQ(runXdotool(server.display(), {"key", "ctrl+shift+k"}), 0);
        processEventsUntil([&] { return control.visible == expected; });
        EXPECT_EQ(control.visible, expected);
    }
}

TEST(X11HotKeysTest, NoDisplayOrAnUnknownKeyIsAClearError) {
    auto hotKeys = platform::createX11HotKeys(":9876");
    EXPECT_THROW(hotKeys->registerHotKey("a", kGrabKeyK, {"control"}, [] {}),
                 platform::HotKeyError);
    XServer server;
    if (server.display().isEmpty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    auto onServer = platform::createX11HotKeys(server.display());
    EXPECT_THROW(onServer->registerHotKey("a", 0x000700a0, {"control"}, [] {}),
                 platform::HotKeyError);
    EXPECT_THROW(onServer->registerHotKey("a", kGrabKeyK, {"fn"}, [] {}), platform::HotKeyError);
}

} // namespace
} // namespace app
