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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace app::test {
namespace {

// An item below at by its object name, through the visual tree: a Repeater's items have no
// object parent, so findChild does not reach them.
QQuickItem* itemNamed(QQuickItem* at, const QString& name) {
    if (!at) {
        return nullptr;
    }
    for (QQuickItem* child : at->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = itemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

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

    // Every page of the table opens on the root's page stack and closes again.
    static void openEveryPage(QQuickItem* root) {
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

// A screen that names a page the table lacks hides its row or opens nothing, without a word:
// every key the screens name, literally or in a list they filter by the table, has a page here.
TEST(PageTableKeys, EveryPageTheScreensNameHasItsFile) {
    const QRegularExpression literal(QStringLiteral(R"re(Pages\.(?:url|has)\("(\w+)"\))re"));
    const QRegularExpression filtered(QStringLiteral(
        R"re(\[([^\[\]]*)\]\s*\.filter\(\s*(\w+)\s*=>\s*Pages\.has\(\2\.key\)\))re"));
    const QRegularExpression entry(QStringLiteral(R"re(key:\s*"(\w+)")re"));
    QStringList named;
    QDirIterator it(QStringLiteral(":/qt/qml/Lumeri"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/Gallery/"))) {
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : literal.globalMatch(text)) {
            named << match.captured(1) + QLatin1String(" in ") + QFileInfo(path).fileName();
        }
        for (const auto& list : filtered.globalMatch(text)) {
            for (const auto& match : entry.globalMatch(list.captured(1))) {
                named << match.captured(1) + QLatin1String(" in ") + QFileInfo(path).fileName();
            }
        }
    }
    ASSERT_FALSE(named.isEmpty()) << "the screens' QML is not among the program's resources";
    QStringList missing;
    for (const QString& use : named) {
        if (PageTable::url(use.section(QLatin1Char(' '), 0, 0)).isEmpty()) {
            missing << use;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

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

    openEveryPage(root);
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    // The exit tears everything down without a screen reading what has gone.
    quit(client);
    made.reset();
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    EXPECT_EQ(recordedErrors().toStdString(), "");
}

// The standard edition from the same build, by its brand file: no sign-in, the home page with the
// navigation rail beside its pages in a wide window, the compact home named after the brand in a
// narrow one.
TEST_F(ClientComposition, TheStandardEditionStartsFromItsBrandFileWithTheRail) {
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler processWide;
#endif
    auto made = std::make_unique<ClientApplication>(ClientApplication::Options{
        .adjustSteps = applyE2eEndpoints,
        .brandFile = qEnvironmentVariable("APP_SOURCE_DIR") + "/app/assets/brand/standard.json"});
    ClientApplication& client = *made;
    QQuickItem* root = start(client);
    ASSERT_NE(root, nullptr) << "the client did not show its window; errors:\n"
                             << recordedErrors().toStdString();
    EXPECT_EQ(ServiceSlotBase::missing().join(u", ").toStdString(), "");

    QObject* home = nullptr;
    ASSERT_TRUE(runUntil(
        [&] { return (home = root->findChild<QObject*>(QStringLiteral("homePage"))) != nullptr; },
        std::chrono::seconds(30)));
    EXPECT_EQ(root->findChild<QObject*>(QStringLiteral("gatePage")), nullptr);

    client.view()->resize(1280, 800);
    QQuickItem* rail = nullptr;
    const auto railPages = [&] {
        QStringList pages;
        rail = home->findChild<QQuickItem*>(QStringLiteral("navigationRail"));
        if (rail && rail->isVisible()) {
            for (const QVariant& item : rail->property("model").toList()) {
                pages << item.toMap().value(QStringLiteral("page")).toString();
            }
        }
        return pages;
    };
    EXPECT_TRUE(runUntil([&] { return railPages().contains(u"tools"); }, std::chrono::seconds(10)))
        << railPages().join(u", ").toStdString();
    for (const char* page : {"dashboard", "profiles", "requests", "connections", "tools"}) {
        EXPECT_TRUE(railPages().contains(QLatin1String(page))) << page;
    }
    // A destination of the rail shows its page beside it.
    QObject* sidebar = home->property("sidebarState").value<QObject*>();
    ASSERT_NE(sidebar, nullptr);
    QMetaObject::invokeMethod(sidebar, "toPage", Q_ARG(int, int(railPages().indexOf(u"tools"))));
    EXPECT_TRUE(runUntil(
        [&] {
            QQuickItem* page =
                itemNamed(qobject_cast<QQuickItem*>(home), QStringLiteral("homePage-tools"));
            return page && page->isVisible();
        },
        std::chrono::seconds(10)));
    QMetaObject::invokeMethod(sidebar, "toPage", Q_ARG(int, 0));

    // The narrow window: no rail, the compact home under the brand's name.
    client.view()->resize(420, 860);
    QObject* compact = nullptr;
    EXPECT_TRUE(runUntil(
        [&] {
            compact =
                itemNamed(qobject_cast<QQuickItem*>(home), QStringLiteral("mobileDashboardView"));
            return compact && compact->property("title").toString() == u"Lumeri";
        },
        std::chrono::seconds(10)))
        << (compact ? compact->property("title").toString().toStdString() : "no compact home");
    EXPECT_FALSE(rail->isVisible());

    openEveryPage(root);
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    quit(client);
    made.reset();
    EXPECT_EQ(m_warnings.join(u'\n').toStdString(), "");
    EXPECT_EQ(recordedErrors().toStdString(), "");
}

} // namespace
} // namespace app::test
