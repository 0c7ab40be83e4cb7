// The main window on a real X server: the test starts Xvfb and runs this program again on it
// (the xcb platform, which a process picks once), where the cases below drive a QQuickWindow
// through the window layer, the header's QML and the X11 hot keys, with xdotool as the user.

#include "desktop/hot_key_manager.h"
#include "desktop/window.h"
#include "desktop/window_header.h"
#include "desktop_fakes.h"
#include "frame/desktop_host.h"
#include "platform/global_hot_keys.h"
#include "providers/config/settings.h"
#include "support/qt_text.h"
#include "support/x_server.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace app {

namespace test {
void registerRealWindowCases();
}

namespace {

using namespace std::chrono_literals;

constexpr int64_t kViewKey = 0x0007000e;
const QString kTitle = QStringLiteral("lumeri-real-window");

// --- in the test program ---

TEST(RealWindowTest, OnAPrivateXServer) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
    }
    test::XServer server(QStringLiteral("1280x1024x24"));
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    QProcess cases;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Xvfb has no GPU; the software scene graph draws the same items.
    env.insert("QT_QUICK_BACKEND", "software");
    cases.setProcessEnvironment(env);
    cases.setProcessChannelMode(QProcess::MergedChannels);
    cases.start(QCoreApplication::applicationFilePath(), {"--real-window"});
    ASSERT_TRUE(cases.waitForFinished(120000));
    EXPECT_EQ(cases.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cases.exitCode(), 0) << cases.readAll().toStdString();
}

// --- in the run on the X server ---

QString display() {
    return qEnvironmentVariable("DISPLAY");
}

// The window's place and size as the X server has them.
QRect xGeometry(const QWindow& window) {
    const auto result =
        test::xdotool(display(), {"getwindowgeometry", "--shell", QString::number(window.winId())});
    QMap<QString, int> values;
    for (const QString& line : result.output.split('\n')) {
        values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    }
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// Whether the X server shows (maps) the window.
bool xVisible(const QWindow& window) {
    const auto found = test::xdotool(display(), {"search", "--onlyvisible", "--name", kTitle});
    return found.exitCode == 0 &&
           found.output.split('\n').contains(QString::number(window.winId()));
}

// The close and view commands as the controller runs them on the window.
class WindowCommands final : public test::RecordingCommands {
public:
    explicit WindowCommands(Window& window)
        : m_window(window) {}
    void handleClose(bool mayExit) override {
        RecordingCommands::handleClose(mayExit);
        m_window.hide();
    }
    void updateVisible() override {
        RecordingCommands::updateVisible();
        if (m_window.isVisible()) {
            m_window.hide();
        } else {
            m_window.show();
        }
    }

private:
    Window& m_window;
};

// One client window: the window layer over a QQuickWindow.
struct RealWindow {
    Render render;
    QQuickWindow quickWindow;
    platform::QtWindowControl control{&quickWindow};
    Window window{control, render};
    WindowCommands commands{window};

    RealWindow() { quickWindow.setTitle(kTitle); }

    void showAndWait() {
        window.show();
        ASSERT_TRUE(test::spinUntil([&] {
            return quickWindow.isExposed() && xVisible(quickWindow);
        })) << "the window was not mapped";
    }
};

// The stored geometry on the one 1280 x 1024 screen.
void storedGeometryIsRestoredCentredOrDropped() {
    struct Case {
        const char* name;
        WindowProps stored;
        std::optional<QPoint> expected; // none: anywhere on the screen but the stored place
    };
    const std::vector<Case> cases{
        {"stored place", {500, 450, 100.0, 120.0}, QPoint(120, 100)},
        {"stored (0, 0) centres", {500, 450, 0.0, 0.0}, QPoint((1280 - 500) / 2, (1024 - 450) / 2)},
        {"a lost screen's place", {500, 450, 5000.0, 3000.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealWindow w;
        w.window.init(c.stored, false);
        w.showAndWait();
        const QRect placed = xGeometry(w.quickWindow);
        EXPECT_EQ(placed.size(), QSize(500, 450));
        if (c.expected) {
            EXPECT_EQ(placed.topLeft(), *c.expected);
        } else {
            EXPECT_NE(placed.topLeft(), QPoint(3000, 5000));
            EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(placed))
                << placed.x() << "," << placed.y();
        }
    }
}

// The header and the window's shortcut in QML, clicked and typed by xdotool.
void headerButtonsAndCtrlWActOnTheWindow() {
    RealWindow w;
    WindowHeaderState header(w.control, w.commands);
    WindowShortcuts shortcuts(w.commands);
    DesktopHost::install({&header, nullptr, nullptr, &w.render, &shortcuts, QUrl()});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Lumeri.Desktop\n"
                      "WindowHeaderContainer { anchors.fill: parent }\n",
                      QUrl());
    QObject* created = component.beginCreate(engine.rootContext());
    ASSERT_TRUE(created) << qUtf8Printable(component.errorString());
    std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(created));
    content->setParentItem(w.quickWindow.contentItem());
    component.completeCreate();

    w.window.init(WindowProps{600, 450, 100.0, 100.0}, false);
    w.showAndWait();
    ASSERT_EQ(test::runXdotool(display(),
                               {"windowfocus", "--sync", QString::number(w.quickWindow.winId())}),
              0);
    ASSERT_TRUE(test::spinUntil([&] { return QGuiApplication::focusWindow() == &w.quickWindow; }));

    const auto click = [&](const char* button) {
        auto* item = content->findChild<QQuickItem*>(QString::fromLatin1(button));
        ASSERT_TRUE(item) << button;
        const QPoint at = w.quickWindow.mapToGlobal(
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        // No --sync: the pointer may already be there, and xdotool would wait for a move.
        ASSERT_EQ(test::runXdotool(display(), {"mousemove", QString::number(at.x()),
                                               QString::number(at.y()), "click", "1"}),
                  0);
    };
    click("headerPin");
    EXPECT_TRUE(test::spinUntil([&] { return header.pinned(); }));
    EXPECT_TRUE(w.quickWindow.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.quickWindow.flags().testFlag(Qt::FramelessWindowHint));
    click("headerMaximize");
    EXPECT_TRUE(test::spinUntil([&] { return header.maximized(); }));
    EXPECT_TRUE(w.quickWindow.windowStates().testFlag(Qt::WindowMaximized));
    click("headerMaximize");
    EXPECT_TRUE(test::spinUntil([&] { return !header.maximized(); }));
    EXPECT_FALSE(w.quickWindow.windowStates().testFlag(Qt::WindowMaximized));
    click("headerPin");
    EXPECT_TRUE(test::spinUntil([&] { return !header.pinned(); }));
    EXPECT_FALSE(w.quickWindow.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.commands.calls.isEmpty()) << qUtf8Printable(w.commands.calls.join(", "));

    // Ctrl+W hides the window to the tray; it never asks to exit.
    ASSERT_TRUE(test::spinUntil([&] { return QGuiApplication::focusWindow() == &w.quickWindow; }));
    ASSERT_EQ(test::runXdotool(display(), {"key", "ctrl+w"}), 0);
    EXPECT_TRUE(test::spinUntil([&] { return !xVisible(w.quickWindow); }));
    EXPECT_FALSE(w.quickWindow.isVisible());
    EXPECT_EQ(w.commands.calls, QStringList{"handleClose false"});
    content.reset();
}

// The view hot key, grabbed on the X server, hides and shows the window.
void theViewHotKeyTogglesTheWindow() {
    RealWindow w;
    w.window.init(WindowProps{500, 450, 100.0, 120.0}, false);
    w.showAndWait();
    auto hotKeys = platform::createX11HotKeys(display());
    ProviderContainer container;
    container.notifier(hotKeyActionsProvider)
        ->setState({HotKeyAction{
            HotAction::view, kViewKey, {KeyboardModifier::control, KeyboardModifier::shift}}});
    HotKeyManager manager(container, *hotKeys, w.commands);
    ASSERT_EQ(manager.registeredCount(), 1);
    for (const bool shown : {false, true}) {
        ASSERT_EQ(test::runXdotool(display(), {"key", "ctrl+shift+k"}), 0);
        EXPECT_TRUE(test::spinUntil([&] { return xVisible(w.quickWindow) == shown; })) << shown;
        EXPECT_EQ(w.quickWindow.isVisible(), shown);
    }
    EXPECT_EQ(w.commands.calls, (QStringList{"updateVisible", "updateVisible"}));
}

template <void (*Body)()>
class RealWindowCase : public ::testing::Test {
    void TestBody() override { Body(); }
};

} // namespace

namespace test {

// Only the run on the X server has these cases, so the listing of the test program holds only
// the one above that starts it.
void registerRealWindowCases() {
    const auto add = [](const char* name, auto factory) {
        ::testing::RegisterTest("RealWindow", name, nullptr, nullptr, __FILE__, __LINE__, factory);
    };
    add("StoredGeometryIsRestoredCentredOrDropped", []() -> ::testing::Test* {
        return new RealWindowCase<storedGeometryIsRestoredCentredOrDropped>;
    });
    add("HeaderButtonsAndCtrlWActOnTheWindow", []() -> ::testing::Test* {
        return new RealWindowCase<headerButtonsAndCtrlWActOnTheWindow>;
    });
    add("TheViewHotKeyTogglesTheWindow",
        []() -> ::testing::Test* { return new RealWindowCase<theViewHotKeyTogglesTheWindow>; });
}

} // namespace test
} // namespace app
