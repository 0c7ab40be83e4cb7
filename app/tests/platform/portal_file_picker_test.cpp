/*
 * Runs PortalFilePicker against a D-Bus daemon of its own, so the desktop's real portal is not
 * involved. With a FakeFileChooser registered on that bus, the tests check the request it received
 * and how its response becomes a path or no path. Without one, the calls must end up in the
 * window's own picker, played here by a recording class. Answers arrive through Qt's event loop on
 * the test thread, so each pick spins that loop until the callback has run.
 */
#include "fake_file_chooser.h"
#include "platform/portal_file_picker.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <thread>

namespace app::platform {
namespace {

// Runs the event loop by hand, since D-Bus replies and process output are delivered through it.
// Asking done() once more at the end lets an answer that came in the last pass still count.
template <class Done>
bool spinUntilAnswered(Done done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns once the queue is empty, so without this pause the loop would keep
        // a core busy while waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

using test::FakeFileChooser;

// Records what reached the window's own dialogs.
class RecordingPicker final : public FilePicker {
public:
    int opens = 0;
    int saves = 0;
    QStringList filters;
    QString name;
    // Answers before returning, with a path that no portal case expects, so the path alone tells
    // who answered.
    void pickOpenFile(const QString&, const QStringList& nameFilters, Answer done) override {
        ++opens;
        filters = nameFilters;
        done(QStringLiteral("/from/the/window.yaml"));
    }
    void pickSavePath(const QString&, const QString& proposed, Answer done) override {
        ++saves;
        name = proposed;
        done(QStringLiteral("/from/the/window.yaml"));
    }
};

struct PortalBus : ::testing::Test {
    QProcess daemon;
    QString address;

    void SetUp() override {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        // The address comes on the daemon's standard output; reading before a whole line is there
        // would give an empty or cut address.
        ASSERT_TRUE(spinUntilAnswered([&] { return daemon.canReadLine(); }));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    void TearDown() override {
        // Qt keeps connections by name: one left open would be handed to the next test's
        // connectToBus call although its daemon is gone.
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("file-chooser:" + address);
        daemon.kill();
        daemon.waitForFinished();
    }

    // What the picker answered, once it did.
    std::optional<std::optional<QString>> pick(PortalFilePicker& picker, bool save) {
        // The outer optional says whether the callback ran within five seconds, the inner one what
        // it carried: a cancelled dialog gives an outer value holding nullopt, silence gives no
        // outer value.
        std::optional<std::optional<QString>> answer;
        const auto done = [&answer](std::optional<QString> path) { answer = std::move(path); };
        if (save) {
            picker.pickSavePath(QStringLiteral("/home/u/Downloads"), QStringLiteral("backup.zip"),
                                done);
        } else {
            picker.pickOpenFile(QStringLiteral("/home/u/Downloads"),
                                {QStringLiteral("Images (*.png *.jpg)")}, done);
        }
        spinUntilAnswered([&] { return answer.has_value(); });
        return answer;
    }
};

PortalFilePicker::Texts chooserTexts() {
    return {QStringLiteral("Choose a file"), QStringLiteral("Save")};
}

TEST_F(PortalBus, TheDesktopsChooserAnswersForTheWindow) {
    QDBusConnection portalBus = QDBusConnection::connectToBus(address, "portal");
    ASSERT_TRUE(portalBus.isConnected());
    FakeFileChooser chooser(portalBus);
    // The object goes up before the name is claimed, so whoever sees the service on the bus also
    // finds its object.
    ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &chooser,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
    RecordingPicker window;
    PortalFilePicker picker(
        window, chooserTexts, [] { return QStringLiteral("x11:4a00003"); }, address);

    struct Case {
        bool save;
        uint code;
        QString uri;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {false, 0, QStringLiteral("file:///home/u/Downloads/a%20b.png"),
         QStringLiteral("/home/u/Downloads/a b.png")},
        {true, 0, QStringLiteral("file:///home/u/backup.zip"),
         QStringLiteral("/home/u/backup.zip")},
        // Cancelled, ended otherwise, and a file that is not on this machine.
        {false, 1, QString(), std::nullopt},
        {true, 2, QString(), std::nullopt},
        {false, 0, QStringLiteral("https://example.com/a.png"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.uri + (c.save ? " save" : " open")).toStdString());
        chooser.code = c.code;
        chooser.uri = c.uri;
        const auto answer = pick(picker, c.save);
        ASSERT_TRUE(answer.has_value()) << "no answer came";
        EXPECT_EQ(*answer, c.expected);
        EXPECT_EQ(chooser.method, c.save ? "SaveFile" : "OpenFile");
        EXPECT_EQ(chooser.parentWindow, "x11:4a00003");
        EXPECT_EQ(chooser.title, c.save ? "Save" : "Choose a file");
        // The folder travels as bytes with a closing NUL: 17 characters plus one make 18. Without
        // the length, QByteArray would stop at the NUL and leave it out of the comparison.
        EXPECT_EQ(chooser.options.value("current_folder").toByteArray(),
                  QByteArray("/home/u/Downloads\0", 18));
        if (c.save) {
            EXPECT_EQ(chooser.options.value("current_name").toString(), "backup.zip");
        } else {
            EXPECT_TRUE(chooser.options.contains("filters"));
        }
    }
    EXPECT_EQ(window.opens + window.saves, 0)
        << "the window's own dialog opened beside the portal's";
}

// Nothing claims the portal's name on this bus, so both calls must pass their filters or proposed
// name on to the window and hand its answer back.
TEST_F(PortalBus, WithoutAPortalTheWindowsOwnDialogAnswers) {
    RecordingPicker window;
    PortalFilePicker picker(
        window, chooserTexts, [] { return QString(); }, address);
    for (const bool save : {false, true}) {
        const auto answer = pick(picker, save);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, QStringLiteral("/from/the/window.yaml"));
    }
    EXPECT_EQ(window.opens, 1);
    EXPECT_EQ(window.filters, QStringList{QStringLiteral("Images (*.png *.jpg)")});
    EXPECT_EQ(window.saves, 1);
    EXPECT_EQ(window.name, QStringLiteral("backup.zip"));
}

TEST(PortalParentWindow, NamesAnX11WindowOnly) {
    // The window id is written in hexadecimal without a 0x prefix. Another platform name or a
    // window id of 0 gives an empty string.
    EXPECT_EQ(portalParentWindow(QStringLiteral("xcb"), 0x4a00003), QStringLiteral("x11:4a00003"));
    EXPECT_EQ(portalParentWindow(QStringLiteral("wayland"), 12), QString());
    EXPECT_EQ(portalParentWindow(QStringLiteral("xcb"), 0), QString());
}

} // namespace
} // namespace app::platform
