// The hotkey page on a real X server: keys typed by xdotool into the recorder become a
// combination that the hot-key manager grabs, and the same keys pressed again start and stop the
// proxy. The page needs Qt's X11 platform, so the test runs it in a child process of this program
// on a private Xvfb; without Xvfb or xdotool it is skipped.

#include "desktop/desktop_fakes.h"
#include "desktop/hot_key_manager.h"
#include "l10n/app_localizations.h"
#include "platform/global_hot_keys.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "support/x_server.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace app {
namespace {

constexpr char kChildVariable[] = "APP_HOT_KEY_RECORDER_DISPLAY";
constexpr int64_t kKeyK = 0x0007000e;

// The start command as the proxy sees it: each call turns it on or off.
class ProxyToggle final : public test::RecordingCommands {
public:
    bool started = false;
    void updateStart() override { started = !started; }
};

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(HotKeyRecorderOnX11, ARecordedCombinationPressedByXdotoolTogglesTheProxy) {
    if (!test::haveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    test::XServer server;
    if (server.display().isEmpty()) {
        GTEST_SKIP() << "no Xvfb (scripts/setup installs it)";
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.display());
    env.insert(kChildVariable, server.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Mesa's software OpenGL, one render thread: as the gallery renders under Xvfb.
    env.insert("QSG_RENDER_LOOP", "basic");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    // The X and OpenGL libraries keep a few allocations to the end, as in the gallery's run.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", asan.isEmpty() ? "detect_leaks=0" : asan + ":detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HotKeyRecorderOnX11.InTheWindowOfTheXServer"});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A child that skipped would pass without testing anything.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(HotKeyRecorderOnX11, InTheWindowOfTheXServer) {
    const QString display = qEnvironmentVariable(kChildVariable);
    if (display.isEmpty() || QGuiApplication::platformName() != u"xcb") {
        GTEST_SKIP() << "runs inside the test above, on its X server";
    }
    AppLocalizations::load(Locale(QStringLiteral("en")));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ProviderContainer container;
    setQmlContainer(&container);
    auto hotKeys = platform::createX11HotKeys(display);
    ProxyToggle commands;
    HotKeyManager manager(container, *hotKeys, commands);
    ASSERT_EQ(manager.registeredCount(), 0);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& list) {
        for (const QQmlError& warning : list) {
            warnings.append(warning.toString());
        }
    });
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Lumeri.Kit\nimport Lumeri.Settings\n"
                      "PageStack { initialPage: Component { HotKeyView {} } }",
                      QUrl(QStringLiteral("qrc:/hot-key-x11-test.qml")));
    std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(stack) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(800, 600);
    stack->setParentItem(window.contentItem());
    stack->setSize({800, 600});
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto click = [&](const QString& name) {
        QQuickItem* item = nullptr;
        test::processEventsUntil([&] {
            item = findItem(stack.get(), name);
            return item && item->isVisible() && item->width() > 0;
        });
        ASSERT_TRUE(item) << name.toStdString();
        // A real click through the X server too.
        const QPoint centre = item->mapToGlobal({item->width() / 2, item->height() / 2}).toPoint();
        ASSERT_EQ(test::runXdotool(display, {"mousemove", QString::number(centre.x()),
                                             QString::number(centre.y()), "click", "1"}),
                  0);
    };

    click("startHotKeyRow");
    QQuickItem* recorder = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
        recorder = findItem(stack.get(), "hotKeyRecorder");
        return recorder && recorder->hasActiveFocus();
    }));
    // Typed into the focused window through the X server, as a keyboard would.
    ASSERT_EQ(test::runXdotool(display, {"key", "ctrl+shift+k"}), 0);
    QObject* state = recorder->property("recorder").value<QObject*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(test::processEventsUntil([&] {
        return state->property("keyLabel").toString() == u"K" &&
               state->property("modifierLabels").toStringList() == QStringList{"CTRL", "SHIFT"};
    })) << state->property("keyLabel").toString().toStdString();
    click("hotKeyConfirm");
    test::processEventsUntil([&] { return manager.registeredCount() == 1; });

    EXPECT_EQ(
        container.read(hotKeyActionsProvider),
        (std::vector<HotKeyAction>{
            {HotAction::start, kKeyK, {KeyboardModifier::control, KeyboardModifier::shift}}}));
    ASSERT_EQ(manager.registeredCount(), 1);
    for (const bool expected : {true, false}) {
        ASSERT_EQ(test::runXdotool(display, {"key", "ctrl+shift+k"}), 0);
        EXPECT_TRUE(test::processEventsUntil([&] { return commands.started == expected; }));
    }
    stack.reset();
    QCoreApplication::processEvents();
    setQmlContainer(nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace app
