// The support chat drawn by Qt WebEngine, against local HTTPS servers on 127.0.0.1: the test CA
// sits in an NSS database under a scratch HOME, and the chat's host is mapped to the servers by
// the engine's host-resolver rules, so the chat address keeps its real shape. Every test runs in
// a process of its own (CTest), so each starts the engine afresh.

#include "support/async.h"
#include "support/crisp.h"
#include "support/crisp_session.h"
#include "support/crisp_support_controller.h"
#include "support/local_https_server.h"
#include "support/web_view_session.h"
#include "web_engine/web_engine_view.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>
#include <unistd.h>

namespace app {
namespace {

// Neither host needs a DNS entry: the resolver rules made in SetUp send each name to the port of
// its own local server.
const QString kChatHost = QStringLiteral("api.test.example");
const QString kUntrustedHost = QStringLiteral("untrusted.test.example");
// The chat address and the navigation rule both use this id, so the rule judges an address against
// the same site it was built for.
const QString kSite = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");

// The page is also the tests' probe. Its $crisp.push posts each command as JSON to /report, so a
// test reads on the server what reached the page. The fetch path is relative, so a report goes to
// the host that served the page. Tests rely on the link's id "away", on the quoted "resume" report
// and on the header's colour.
const char kChatPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Support chat</title>
<style>
body { margin: 0; font: 15px sans-serif; background: #f3f5fa; color: #1d2330; }
header { background: #2f5bd3; color: #fff; padding: 18px 20px; font-size: 18px; }
.bubble { margin: 16px; padding: 12px 14px; background: #fff; border-radius: 14px;
          max-width: 300px; box-shadow: 0 1px 3px rgba(0,0,0,.15); }
.input { position: fixed; bottom: 0; left: 0; right: 0; padding: 14px 20px; background: #fff;
         border-top: 1px solid #dde2ee; color: #8a93a6; }
</style></head>
<body>
<header>Support</header>
<div class="bubble">Hello! How can we help you today?</div>
<div class="bubble">Write your question below and we will answer shortly.</div>
<a id="away" href="https://elsewhere.test.example/">Somewhere else</a>
<div class="input">Compose your message…</div>
<script>
function report(what) { fetch('/report', { method: 'POST', body: what }); }
window.$crisp = { push: function (command) { report(JSON.stringify(command)); } };
document.addEventListener('resume', function () { report('"resume"'); });
</script>
</body></html>)";

// Both servers, the scratch HOME with its NSS database, and the engine's host mapping; set up
// once per process, before the first view starts the engine.
class ChatServers : public ::testing::Environment {
public:
    // Google Test calls this inside RUN_ALL_TESTS, before the first test. HOME and the Chromium
    // flags must both be in the environment by the time a view starts the engine, since a running
    // engine would not take them up.
    void SetUp() override {
        ASSERT_TRUE(m_scratch.isValid());
        const QString home = m_scratch.filePath(QStringLiteral("home"));
        const QString nss = home + QStringLiteral("/.pki/nssdb");
        ASSERT_TRUE(QDir().mkpath(nss));
        qputenv("HOME", QFile::encodeName(home));
        // Creates the database with an empty password, so that the import below runs without a
        // prompt.
        run(QStringLiteral("certutil"), {QStringLiteral("-d"), QStringLiteral("sql:") + nss,
                                         QStringLiteral("-N"), QStringLiteral("--empty-password")});
        // "C,," trusts the CA for issuing TLS server certificates only; the empty second and third
        // fields give it no trust for mail or code signing.
        run(QStringLiteral("certutil"),
            {QStringLiteral("-d"), QStringLiteral("sql:") + nss, QStringLiteral("-A"),
             QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-n"),
             QStringLiteral("Lumeri Test CA"), QStringLiteral("-i"),
             test::testCertificatePath(QStringLiteral("ca.pem"))});
        // A certificate for the other host that nobody vouches for.
        const QString key = m_scratch.filePath(QStringLiteral("untrusted.key"));
        const QString cert = m_scratch.filePath(QStringLiteral("untrusted.pem"));
        // The subject and the alternative name both match the host, so the missing trust is what
        // the engine objects to, not a wrong name. With -nodes the key is stored unencrypted, and
        // the server can load it without a passphrase.
        run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-subj"), QStringLiteral("/CN=") + kUntrustedHost,
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:") + kUntrustedHost});
        m_untrusted = std::make_unique<httplib::SSLServer>(cert.toStdString().c_str(),
                                                           key.toStdString().c_str());
        // Made here: the certificates' folder is known only once main has run.
        m_trusted = std::make_unique<test::LocalHttpsServer>();
        // Routes are registered before either server begins to listen, so no request can arrive
        // ahead of its handler.
        serve(m_trusted->routes());
        serve(*m_untrusted);
        m_trusted->start();
        // Binding is separate from serving because the port the system picks is needed for the
        // resolver rules below.
        const int untrustedPort = m_untrusted->bind_to_any_port("127.0.0.1");
        m_untrustedThread = test::serveOnThread(*m_untrusted);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                QStringLiteral("--host-resolver-rules=\"MAP %1 127.0.0.1:%2,MAP %3 127.0.0.1:%4\"")
                    .arg(kChatHost)
                    .arg(m_trusted->port())
                    .arg(kUntrustedHost)
                    .arg(untrustedPort)
                    .toUtf8());
    }
    void TearDown() override {
        m_trusted->stop();
        // The thread is joinable only if SetUp got as far as serving. The server is stopped first,
        // as the join would otherwise wait for a loop that is still listening.
        if (m_untrustedThread.joinable()) {
            m_untrusted->stop();
            m_untrustedThread.join();
        }
    }

    // Returns a copy taken under the lock, because the request handlers append from the servers'
    // threads while a test reads.
    QStringList reports() const {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    // Counts the reports that contain the text anywhere, with case respected: "user:email" matches
    // a whole JSON command that holds it.
    int reportCount(const QString& part) const { return reports().filter(part).size(); }
    void clearReports() {
        std::lock_guard lock(m_mutex);
        m_reports.clear();
    }

private:
    static void run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // waitForFinished also returns false when the program could not be started, so a missing
        // tool is reported here by its name.
        ASSERT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        ASSERT_EQ(process.exitCode(), 0)
            << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    }
    // Both servers get the same routes and fill the same list. The handlers keep a pointer to this
    // object, so the servers must be stopped before it goes, which TearDown does.
    void serve(httplib::Server& server) {
        server.Get("/chat/embed/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kChatPage, "text/html; charset=utf-8");
        });
        server.Post("/report", [this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_reports << QString::fromStdString(request.body);
        });
    }

    QTemporaryDir m_scratch;
    std::unique_ptr<test::LocalHttpsServer> m_trusted;
    std::unique_ptr<httplib::SSLServer> m_untrusted;
    std::thread m_untrustedThread;
    // Guards m_reports; mutable so that the const reports() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_reports;
};

ChatServers* servers = nullptr;
// Runs during static initialisation, before main, so the constructor must not need the application
// or its paths; that work waits for SetUp. Google Test owns and deletes the environment, and the
// plain pointer beside it only gives the tests access.
const auto* const registered = ::testing::AddGlobalTestEnvironment(servers = new ChatServers);

// The engine's processes below this one; with pagesOnly, those that draw pages (forked by the
// engine's zygote, whose command line they keep).
QList<pid_t> engineProcesses(bool pagesOnly = false) {
    // Takes a snapshot of parents and command lines first and walks it afterwards, since processes
    // may come and go during the scan.
    QHash<pid_t, pid_t> parents;
    QHash<pid_t, QByteArray> commandLines;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        // A process can end between the listing and the opening of its files; it is then left out.
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        // The command name stands in parentheses and may itself hold spaces or parentheses, so the
        // split starts after the last one. "42 (a (b) c) S 17 ..." leaves "S" and "17", which
        // makes fields[1] the parent's pid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            parents.insert(pid, fields[1].toInt());
            commandLines.insert(pid, cmdline.readAll().replace('\0', ' '));
        }
    }
    QList<pid_t> found;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        pid_t ancestor = it.value();
        // Climbs until it meets this process, or ends at 1 or at 0 for a parent not in the
        // snapshot. With this process as 10, a child 20 and its child 30, the walk from 30 goes
        // 20, 10 and counts 30 as ours.
        while (ancestor > 1 && ancestor != getpid()) {
            ancestor = parents.value(ancestor, 0);
        }
        const QByteArray& command = commandLines.value(it.key());
        if (ancestor == getpid() && command.contains("QtWebEngineProcess")) {
            found << it.key();
        }
    }
    if (pagesOnly) {
        const QList<pid_t> all = found;
        // Keeps a process only if its parent is an engine process too: in the example above 30
        // stays and 20 goes, as 10 is not in the list. The test reads a copy because removeIf
        // changes the list while it runs.
        found.removeIf([&](pid_t pid) { return !all.contains(parents.value(pid)); });
    }
    return found;
}

// Changes the embed host for the whole process, not just for this address; the fixture's TearDown
// puts the default back. Each call uses a newly created session token, so a test that compares
// addresses must keep the one it opened.
QUrl chatUri(const QString& host = kChatHost) {
    setCrispEmbedHost(host);
    return buildCrispChatUri(QStringLiteral("en"), createCrispSessionToken(), kSite);
}

HostedWindowsWebViewSession::Rule chatRule() {
    return [](const QUrl& uri) { return isAllowedCrispNavigationUri(uri, kSite); };
}

// Keeps nothing despite its name: a read finds no token and a write is dropped, so no session
// carries over from an earlier one.
struct MemoryTokens final : CrispSessionTokenStore {
    QCoro::Task<std::optional<QString>> read() override { co_return std::nullopt; }
    QCoro::Task<void> write(QString) override { co_return; }
};

class WebEngineChat : public ::testing::Test {
protected:
    void SetUp() override {
        servers->clearReports();
        // Set before the session is made, because the view factory reads m_storage when it is
        // called.
        m_storage = m_scratch.filePath(QStringLiteral("webview"));
        m_session = std::make_unique<HostedWindowsWebViewSession>(
            [this] { return web_engine::makeWebEngineView(m_storage); }, [] { return true; });
        // Shown by an element, as the chat page would be.
        m_session->attachSurface();
    }
    void TearDown() override {
        // Either pointer may be null: some tests drop the session and use a controller, the others
        // never make one. Closing is awaited so that it has finished before the members are
        // destroyed.
        if (m_session) {
            test::await(m_session->close());
        }
        if (m_controller) {
            test::await(m_controller->close());
        }
        setCrispEmbedHost(kDefaultCrispEmbedHost);
    }

    // Prepares the chat page and waits until it is ready.
    void openChat() {
        // Kept in m_uri so that tests can check later that the view is still on this address. The
        // assertion below returns from this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        m_uri = chatUri();
        test::await(m_session->prepare(m_uri, chatRule()));
        ASSERT_TRUE(
            test::runUntil([this] { return m_session->isReady(); }, std::chrono::seconds(60)))
            << (m_session->error() ? m_session->error()->toStdString() : "still loading");
    }
    // The chat's controller on the engine's view, the chat's host mapped to the local server.
    CrispSupportController& makeController() {
        // Callers drop the fixture's own session first, so that the controller's view is the only
        // one using the storage folder.
        CrispSupportController::Inputs in;
        in.identity = std::make_shared<CrispSessionIdentity>(std::make_shared<MemoryTokens>());
        in.websiteId = [] { return kSite; };
        in.makeView = [this] { return web_engine::makeWebEngineView(m_storage); };
        in.supportsPlatform = [] { return true; };
        m_controller = std::make_unique<CrispSupportController>(std::move(in));
        // Must be set before the controller is asked to prepare an address; otherwise the chat
        // would not point at the mapped host.
        setCrispEmbedHost(kChatHost);
        return *m_controller;
    }
    // Needs a session that already has a view, so it is used after openChat.
    QQuickItem* page() const { return qobject_cast<QQuickItem*>(m_session->view()->pageItem()); }

    // Declared first and so destroyed last: the folder outlives the session and the controller
    // whose views store in it.
    QTemporaryDir m_scratch;
    QString m_storage;
    QUrl m_uri;
    std::unique_ptr<HostedWindowsWebViewSession> m_session;
    std::unique_ptr<CrispSupportController> m_controller;
};

TEST_F(WebEngineChat, NothingOfTheEngineRunsBeforeTheChatOpens) {
    m_session.reset();
    CrispSupportController& controller = makeController();
    // The address alone, as the page route prepares it before the page is shown.
    ASSERT_TRUE(test::await(controller.prepareForOpen(QStringLiteral("en"))));
    EXPECT_TRUE(engineProcesses().isEmpty());

    controller.windowsSession().attachSurface();
    ASSERT_TRUE(test::await(controller.prepareEmbeddedForOpen(QStringLiteral("en"))));
    ASSERT_TRUE(test::runUntil([&] { return controller.windowsSession().isReady(); },
                               std::chrono::seconds(60)));
    EXPECT_FALSE(engineProcesses().isEmpty());
    EXPECT_TRUE(QFileInfo(m_storage).isDir()) << "the profile is kept on disk";
}

TEST_F(WebEngineChat, HandsTheUserDataToThePageOncePerLoad) {
    m_session.reset();
    CrispSupportController& controller = makeController();
    const CrispUserData user{QStringLiteral("user@example.com"), QStringLiteral("user"), {}};
    test::await(controller.syncUserData(user));
    controller.windowsSession().attachSurface();
    ASSERT_TRUE(test::await(controller.prepareEmbeddedForOpen(QStringLiteral("en"))));

    const QString email = QStringLiteral("user:email");
    ASSERT_TRUE(
        test::runUntil([&] { return servers->reportCount(email) == 1; }, std::chrono::seconds(60)))
        << servers->reports().join(u'\n').toStdString();
    // Unchanged data is not sent again to the same page.
    test::await(controller.syncUserData(user));
    // The condition is never true, so this only keeps events running for the full half second. A
    // second report has that time to arrive before the count is checked.
    test::runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(servers->reportCount(email), 1);

    // A reloaded page gets it again.
    test::await(controller.windowsSession().reload());
    // The list was not cleared, so the first load's report still counts and the reload brings the
    // total to two.
    ASSERT_TRUE(
        test::runUntil([&] { return servers->reportCount(email) == 2; }, std::chrono::seconds(60)))
        << servers->reports().join(u'\n').toStdString();
}

TEST_F(WebEngineChat, RefusesALinkElsewhereBeforeItLoads) {
    ASSERT_NO_FATAL_FAILURE(openChat());
    test::await(m_session->runScript(QStringLiteral("document.getElementById('away').click()")));
    ASSERT_TRUE(test::runUntil([this] { return m_session->blockedNavigationCount() > 0; }));
    // Leaves time for a repeated attempt or a late load, so that the exact count below means one
    // refusal for one click.
    test::runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(m_session->blockedNavigationCount(), 1);
    // A refusal is not a failure: the session stays ready, without an error, on the address it
    // had.
    EXPECT_FALSE(m_session->error());
    EXPECT_TRUE(m_session->isReady());
    EXPECT_EQ(m_session->currentUri(), m_uri);

    // A new window asked by the page comes to the same view, under the same rule.
    test::await(m_session->runScript(
        QStringLiteral("window.open('https://elsewhere.test.example/popup', '_blank')")));
    ASSERT_TRUE(test::runUntil([this] { return m_session->blockedNavigationCount() > 1; }));
    test::runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(m_session->blockedNavigationCount(), 2);
    EXPECT_EQ(m_session->currentUri(), m_uri);
}

TEST_F(WebEngineChat, FreezesAHiddenPageAndResumesIt) {
    ASSERT_NO_FATAL_FAILURE(openChat());
    m_session->setSurfaceLifecycleActive(false);
    EXPECT_TRUE(m_session->surfaceSuspended());
    EXPECT_FALSE(page()->isVisible());
    // State 1 is Frozen in Qt WebEngine and 0 is Active. Freezing may come some time after hiding,
    // so it is waited for, while the return to Active below is expected at once. Reading it as a
    // property spares the test the engine's own types.
    ASSERT_TRUE(test::runUntil([this] { return page()->property("lifecycleState").toInt() == 1; }))
        << "frozen";

    m_session->setSurfaceLifecycleActive(true);
    EXPECT_EQ(page()->property("lifecycleState").toInt(), 0);
    EXPECT_TRUE(page()->isVisible());
    ASSERT_TRUE(test::runUntil([] { return servers->reportCount(QStringLiteral("resume")) == 1; },
                               std::chrono::seconds(30)))
        << "the page saw itself resumed";
    EXPECT_TRUE(m_session->isReady());
}

TEST_F(WebEngineChat, AKilledRenderProcessShowsTheErrorAndRetryRecovers) {
    ASSERT_NO_FATAL_FAILURE(openChat());
    // Only the processes that draw pages are killed; the engine's other processes must live on for
    // the reload to recover.
    const QList<pid_t> renderers = engineProcesses(true);
    ASSERT_FALSE(renderers.isEmpty());
    for (const pid_t pid : renderers) {
        ::kill(pid, SIGKILL);
    }
    // The session learns of the death through the event loop, so the error is waited for rather
    // than checked right after the kill.
    ASSERT_TRUE(test::runUntil([this] { return m_session->error().has_value(); },
                               std::chrono::seconds(30)));
    EXPECT_TRUE(m_session->surfaceFaulted());
    EXPECT_EQ(m_session->errorKind(), WebViewErrorKind::other);
    EXPECT_FALSE(m_session->isReady());

    test::await(m_session->reload());
    ASSERT_TRUE(test::runUntil([this] { return m_session->isReady(); }, std::chrono::seconds(60)))
        << (m_session->error() ? m_session->error()->toStdString() : "still loading");
    EXPECT_FALSE(m_session->surfaceFaulted());
}

// The page drawn in a window, as the chat's element places it. Where the platform can draw the
// engine's output (Xvfb with software OpenGL), the picture is checked and, with
// APP_SCREENSHOT_DIR set, kept as "web-engine-chat.png".
TEST_F(WebEngineChat, DrawsThePageInTheWindowItIsPlacedIn) {
    ASSERT_NO_FATAL_FAILURE(openChat());
    QQuickWindow window;
    window.resize(420, 640);
    page()->setParentItem(window.contentItem());
    page()->setSize(QSizeF(420, 640));
    window.show();
    EXPECT_TRUE(m_session->isReady()) << "the page keeps its place when it is reparented";
    // The check of the reparented page above runs on every platform; only the picture needs real
    // drawing.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "the offscreen platform has no OpenGL to draw the engine's output";
    }
    // The header's blue, once the engine's frame has reached the window.
    QImage picture;
    // Grabs again until the frame has arrived. The pixel at (10, 10) lies within the header's
    // padding of 18 by 20 pixels, so no text covers the plain #2f5bd3.
    ASSERT_TRUE(test::runUntil(
        [&] {
            picture = window.grabWindow();
            return !picture.isNull() && picture.pixelColor(10, 10) == QColor(0x2f, 0x5b, 0xd3);
        },
        std::chrono::seconds(30)));
    if (const QString dir = qEnvironmentVariable("APP_SCREENSHOT_DIR"); !dir.isEmpty()) {
        picture.save(dir + QStringLiteral("/web-engine-chat.png"));
    }
    // The page item belongs to the session's view, so it is taken out of the window before that
    // local window is destroyed.
    page()->setParentItem(nullptr);
}

TEST_F(WebEngineChat, AnUntrustedCertificateShowsTheError) {
    m_uri = chatUri(kUntrustedHost);
    // The refusal does not come out of prepare itself: it shows up later as the session's error,
    // which is waited for below.
    test::await(m_session->prepare(m_uri, chatRule()));
    ASSERT_TRUE(test::runUntil([this] { return m_session->error().has_value(); },
                               std::chrono::seconds(60)));
    EXPECT_EQ(m_session->errorKind(), WebViewErrorKind::other);
    EXPECT_FALSE(m_session->isReady());
    EXPECT_EQ(servers->reportCount(QStringLiteral("user")), 0);
}

} // namespace
} // namespace app
