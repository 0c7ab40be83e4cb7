#include "app/client_application.h"
#include "common/async/future.h"
#include "common/base/service_slot.h"
#include "e2e_endpoints.h"
#include "providers/qml/page_table.h"
#include "support/async.h"
#include "support/fake_v2board_panel.h"
#include "support/local_https_server.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace app::test {
namespace {

// The client built as main() builds it, against the fake panel and a loopback address check,
// with every QML warning of its engine recorded.
class ClientComposition : public ::testing::Test {
protected:
    void SetUp() override {
        m_panel.addUser("composition@example.com", {.password = "composition-secret"});
        m_panel.start();
        m_lookup.routes().Get("/ip", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ip":"127.0.0.1","country_code":"ZZ"})", "application/json");
        });
        m_lookup.start();
        const QString path = m_scratch.filePath(QStringLiteral("endpoints.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(
                QJsonObject{{QStringLiteral("panel"), m_panel.baseUrl()},
                            {QStringLiteral("caCertificate"),
                             testCertificatePath(QStringLiteral("ca.pem"))},
                            {QStringLiteral("ipLookup"),
                             QStringLiteral("https://127.0.0.1:%1/ip").arg(m_lookup.port())}})
                .toJson());
        file.close();
        qputenv(kE2eEndpointsVariable, path.toUtf8());
    }

    void TearDown() override {
        m_lookup.stop();
        m_panel.stop();
    }

    // Starts the client and waits for its root screen; null when it never came.
    QQuickItem* start(ClientApplication& client) {
        client.start();
        QQuickItem* root = nullptr;
        runUntil(
            [&] {
                QQuickView* view = client.view();
                root = view ? view->rootObject() : nullptr;
                if (root && !m_watching) {
                    m_watching = true;
                    QObject::connect(view->engine(), &QQmlEngine::warnings, view->engine(),
                                     [this](const QList<QQmlError>& warnings) {
                                         for (const QQmlError& warning : warnings) {
                                             m_warnings << warning.toString();
                                         }
                                     });
                }
                return root && root->findChild<QObject*>(QStringLiteral("navigator"));
            },
            std::chrono::seconds(60));
        return root && root->objectName() == u"appRoot" ? root : nullptr;
    }

    // Quits as the tray's Quit does and runs the event loop until the client ended it.
    void quit(ClientApplication& client) {
        QTimer::singleShot(0, [&client] { runUnawaited(client.quit()); });
        QTimer::singleShot(20'000, [] { QCoreApplication::exit(2); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }

    // What reached the fatal-error log of the run's data folders.
    static QString recordedErrors() {
        QString text;
        const QString runFolders = QFileInfo(qEnvironmentVariable("HOME")).path();
        QDirIterator it(runFolders, {QStringLiteral("application-errors.log")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

    FakeV2BoardPanel m_panel;
    LocalHttpsServer m_lookup;
    QTemporaryDir m_scratch;
    QStringList m_warnings;
    bool m_watching = false;
};

TEST_F(ClientComposition, TheHostedClientStartsWholeAndOpensEveryPage) {
#ifdef __SANITIZE_ADDRESS__
    // As in the real client, the process-wide caches (Qt Quick's pixmap cache among them) live
    // until the process ends: the client's own leaks are the unit tests' to find.
    __lsan::ScopedDisabler processWide;
#endif
    auto made = std::make_unique<ClientApplication>(
        ClientApplication::Options{.adjustSteps = applyE2eEndpoints});
    ClientApplication& client = *made;
    QQuickItem* root = start(client);
    ASSERT_NE(root, nullptr) << "the client did not show its window; errors:\n"
                             << recordedErrors().toStdString();
    // Start-up refuses to show the window with a slot left empty; say which, should it happen.
    EXPECT_EQ(ServiceSlotBase::missing().join(u", ").toStdString(), "");

    // Signed out, the gate shows the sign-in screen in gate mode, so that a sign-in reaches the
    // root's authenticated step.
    QObject* gatePage = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            gatePage = root->findChild<QObject*>(QStringLiteral("gatePage"));
            return gatePage && gatePage->property("item").value<QObject*>() != nullptr;
        },
        std::chrono::seconds(30)));
    QObject* signIn = gatePage->property("item").value<QObject*>();
    EXPECT_TRUE(signIn->property("gate").toBool());

    // A status message stands below the window header (40) and the hosted desktop's page header
    // (66), never over their buttons.
    auto* card = root->findChild<QQuickItem*>(QStringLiteral("statusCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_GE(card->mapToItem(root, QPointF(0, 0)).y(), 40 + 66);

    // Every page of the table opens on the root's page stack and closes again.
    QObject* navigator = root->findChild<QObject*>(QStringLiteral("navigator"));
    ASSERT_NE(navigator, nullptr);
    const int baseDepth = navigator->property("depth").toInt();
    for (const QString& key : PageTable::keys()) {
        const QUrl url = PageTable::url(key);
        if (url.isEmpty()) {
            continue;
        }
        SCOPED_TRACE(key.toStdString());
        QVariant result;
        const QVariant page(url);
        const QVariant properties = QVariantMap();
        const QVariant options = QVariantMap{{QStringLiteral("immediate"), true}};
        QMetaObject::invokeMethod(navigator, "push", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, page), Q_ARG(QVariant, properties),
                                  Q_ARG(QVariant, options));
        runUntil([] { return false; }, std::chrono::milliseconds(150));
        EXPECT_EQ(navigator->property("depth").toInt(), baseDepth + 1);
        EXPECT_NE(navigator->property("currentPage").value<QObject*>(), nullptr);
        const QVariant none;
        QMetaObject::invokeMethod(navigator, "pop", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, none));
        EXPECT_TRUE(runUntil([&] { return navigator->property("depth").toInt() == baseDepth; },
                             std::chrono::seconds(5)));
    }
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    // The exit tears everything down without a screen reading what has gone.
    quit(client);
    made.reset();
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    EXPECT_EQ(recordedErrors().toStdString(), "");
}

} // namespace
} // namespace app::test
