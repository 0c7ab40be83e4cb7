// The Actions singleton as a screen uses it: QML calls reach the real actions over the stand-in
// core, a command's end comes back to its function, and a failure comes back by failed() with
// its user-facing text, never as an exception in QML.

#include "action_fixture.h"
#include "controller/qml/qml_actions.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/app_localizations.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>

namespace app::test {
namespace {

using namespace std::chrono_literals;

const char* const kScreen = R"(
import QtQml
import Lumeri.Actions 1.0

QtObject {
    property int ends: 0
    property bool lastOk: false
    property var lastResult
    property int failures: 0
    property string failedCommand
    property string failedMessage
    property string portError: "none"

    function finish(ok, result) { ends++; lastOk = ok; lastResult = result }
    function changeProxy(group, proxy) { Actions.changeProxy(group, proxy, finish) }
    function updateProvider(name) { Actions.updateProvider(name, finish) }
    function changeMode(mode) { Actions.changeMode(mode) }
    function setDelay(name, url, value) { Actions.setDelay(name, url, value) }
    function connect() { Actions.connectAndVerify(finish) }
    function getProfileWithId(id) { Actions.getProfileWithId(id, finish) }
    function updateGroupName(name) { Actions.updateCurrentGroupName(name) }

    property Connections watch: Connections {
        target: Actions
        function onFailed(command, message) {
            failures++; failedCommand = command; failedMessage = message
        }
        function onMixedPortUpdated(port, error) { portError = error }
    }
}
)";

class QmlActionsTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        setQmlContainer(&container());
        registerActionTypes();
        engine = std::make_unique<QQmlEngine>();
        QObject::connect(engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& w) {
            for (const QQmlError& e : w) {
                warnings.push_back(e.toString());
            }
        });
        QQmlComponent component(engine.get());
        component.setData(kScreen,
                          QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/actions.qml")));
        screen.reset(component.create());
        ASSERT_TRUE(screen) << component.errorString().toStdString();
    }
    void TearDown() override {
        screen.reset();
        engine.reset();
        setQmlContainer(nullptr);
        ActionFixture::TearDown();
    }

    void call(const char* function, QVariantList args = {}) {
        QVariantList padded = args;
        QGenericArgument a[4];
        for (int i = 0; i < int(padded.size()); ++i) {
            a[i] = Q_ARG(QVariant, padded[i]);
        }
        ASSERT_TRUE(QMetaObject::invokeMethod(screen.get(), function, a[0], a[1], a[2], a[3]))
            << function;
    }
    // Spins the loop, moving the hand clock, until the screen has seen n ends.
    bool waitForEnds(int n, std::chrono::milliseconds limit = 10s) {
        QElapsedTimer clock;
        clock.start();
        while (prop("ends").toInt() < n && clock.elapsed() < limit.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            timers().advance(50ms);
        }
        return prop("ends").toInt() >= n;
    }
    QVariant prop(const char* name) const { return screen->property(name); }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> screen;
    QStringList warnings;
};

TEST_F(QmlActionsTest, AChangeReachesTheCoreAndARefusalComesBackAsText) {
    runConfig(QStringLiteral("proxies:\n"
                             "  - {name: a, type: socks5, server: 127.0.0.1, port: %1}\n"
                             "  - {name: b, type: socks5, server: 127.0.0.1, port: %2}\n"
                             "proxy-groups:\n"
                             "  - {name: Proxy, type: select, proxies: [a, b]}\n")
                  .arg(listener())
                  .arg(listener()));
    call("changeProxy", {QStringLiteral("Proxy"), QStringLiteral("b")});
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_TRUE(prop("lastOk").toBool());
    EXPECT_EQ(m_handler->changes, QStringList{QStringLiteral("Proxy=b")});
    EXPECT_EQ(prop("failures").toInt(), 0);

    // The core refuses a proxy the group does not hold: the screen gets the text both ways, the
    // user a status message, and QML no exception.
    call("changeProxy", {QStringLiteral("Proxy"), QStringLiteral("nowhere")});
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_FALSE(prop("lastOk").toBool());
    EXPECT_EQ(prop("failures").toInt(), 1);
    EXPECT_EQ(prop("failedCommand").toString(), "changeProxy");
    EXPECT_FALSE(prop("failedMessage").toString().isEmpty());
    EXPECT_EQ(prop("lastResult").toString(), prop("failedMessage").toString());
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices[0].text, prop("failedMessage").toString());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Commands that end at once: a bad argument is a failure like any other; good ones write their
// state.
TEST_F(QmlActionsTest, ImmediateCommandsWriteTheirStateOrReportTheirFailure) {
    const QString url = QStringLiteral("http://127.0.0.1:9/generate_204");
    call("setDelay", {QStringLiteral("a"), url, 120});
    EXPECT_EQ(container().read(delayDataSourceProvider).value(url).value(QStringLiteral("a")),
              std::optional<int64_t>(120));
    call("setDelay", {QStringLiteral("a"), url, QVariant()});
    EXPECT_EQ(container().read(delayDataSourceProvider).value(url).value(QStringLiteral("a")),
              std::nullopt);

    Profile profile = Profile::normal(QStringLiteral("p"));
    useProfile(profile);
    call("updateGroupName", {QStringLiteral("Other")});
    EXPECT_EQ(getProfile(container().read(profilesProvider), profile.id)->currentGroupName,
              std::optional<QString>(QStringLiteral("Other")));

    call("changeMode", {QStringLiteral("sideways")});
    EXPECT_EQ(prop("failures").toInt(), 1);
    EXPECT_EQ(prop("failedCommand").toString(), "changeMode");
    EXPECT_TRUE(m_lifecycle.modeChanges.empty());
    call("changeMode", {QStringLiteral("direct")});
    EXPECT_EQ(container().read(patchClashConfigProvider).mode, Mode::direct);
    EXPECT_EQ(prop("failures").toInt(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A provider the core does not have: the sync-one road shows a message dialog and tells the
// screen.
TEST_F(QmlActionsTest, AnUnknownProviderIsAFailureInADialog) {
    call("updateProvider", {QStringLiteral("missing")});
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_FALSE(prop("lastOk").toBool());
    EXPECT_EQ(prop("failedCommand").toString(), "updateProvider");
    EXPECT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_TRUE(m_feedback->notices.empty());
}

// A connect that cannot start (no core): the screen gets connectionFailureMessage's sentence and
// shows it itself; the command shows nothing of its own (the core action tells of the core).
TEST_F(QmlActionsTest, AFailedConnectGivesTheScreenItsSentenceAndShowsNothing) {
    call("connect");
    ASSERT_TRUE(waitForEnds(1, 20s));
    EXPECT_FALSE(prop("lastOk").toBool());
    EXPECT_EQ(prop("failedCommand").toString(), "connectAndVerify");
    EXPECT_EQ(prop("failedMessage").toString(), currentAppLocalizations().hostedCoreRetryHint());
    for (const auto& notice : m_feedback->notices) {
        EXPECT_NE(notice.text, prop("failedMessage").toString());
    }
    EXPECT_TRUE(m_feedback->messages.empty());
}

} // namespace
} // namespace app::test
