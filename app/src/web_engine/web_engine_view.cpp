/*
 * Puts a Qt WebEngine page behind the platform's WebView interface. The first view to be
 * initialized creates one QML engine with one profile for the process, and each view makes its own
 * page item from the QML text below. Commands travel to the item as property writes and method
 * calls by name; signals come back through PageBridge, which turns them into the callbacks set
 * with setEvents. Script completions return by number, file choices through the item's pending
 * request. Loading, scripts and suspending need a successful initialize first and throw without
 * it.
 */
#include "web_engine/web_engine_view.h"

#include "web_engine/page_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <stdexcept>

namespace app::web_engine {

namespace {

// The page item. Everything typed by the engine is handled here and reaches C++ as plain values
// through the bridge: permission-type requests are refused, certificate errors rejected, the
// context menu suppressed, new windows opened in the same view, and main-frame navigations asked
// before they load.
const char kPageQml[] = R"(
import QtQuick
import QtWebEngine

WebEngineView {
    id: view
    property QtObject bridge
    property var pendingFiles: null

    settings.javascriptCanOpenWindows: true
    settings.pluginsEnabled: false
    settings.screenCaptureEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.focusOnNavigationEnabled: false

    onLoadingChanged: (info) => bridge?.loadingChanged(info.status, info.errorString)
    onUrlChanged: bridge?.urlChanged(view.url)
    onCanGoBackChanged: bridge?.historyChanged(view.canGoBack)
    onActiveFocusChanged: bridge?.focusChanged(view.activeFocus)
    onRenderProcessTerminated: (status, exitCode) => bridge?.renderProcessTerminated(status, exitCode)
    onNavigationRequested: (request) => {
        if (request.isMainFrame && !(bridge?.allowsNavigation(request.url) ?? false))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onNewWindowRequested: (request) => {
        if (bridge?.allowsNavigation(request.requestedUrl) ?? false)
            view.url = request.requestedUrl
    }
    onCertificateError: (error) => error.rejectCertificate()
    onFeaturePermissionRequested: (origin, feature) => view.grantFeaturePermission(origin, feature, false)
    onRegisterProtocolHandlerRequested: (request) => request.reject()
    onFileSystemAccessRequested: (request) => request.reject()
    onSelectClientCertificate: (selection) => selection.selectNone()
    onAuthenticationDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
    onContextMenuRequested: (request) => { request.accepted = true }
    onFileDialogRequested: (request) => {
        request.accepted = true
        if (view.pendingFiles)
            view.pendingFiles.dialogReject()
        view.pendingFiles = request
        if (!bridge) {
            view.answerFiles(false, [])
            return
        }
        bridge.filesRequested(request.mode === FileDialogRequest.FileModeOpen
                              ? request.acceptedMimeTypes : null)
    }

    function answerFiles(accepted, paths) {
        const request = view.pendingFiles
        view.pendingFiles = null
        if (!request)
            return
        if (accepted)
            request.dialogAccept(paths)
        else
            request.dialogReject()
    }
    function run(id, script) {
        view.runJavaScript(script, function() { view.bridge?.scriptDone(id) })
    }
}
)";

// The component is a child of the QML engine, so the plain pointer is good only while qml is not
// null. pageComponent tests qml and then sets all three together.
struct Engine {
    QPointer<QQmlEngine> qml;
    QPointer<QQuickWebEngineProfile> profile;
    QQmlComponent* component = nullptr;
};

Engine& engine() {
    static Engine instance;
    return instance;
}

// The process's QML engine for page items and its one profile, made with the first view. Items
// made here are reparented into the client's window; the scene graph draws them there whichever
// engine made them.
QQmlComponent& pageComponent(const QString& storagePath) {
    Engine& e = engine();
    // storagePath counts only in the call that creates the engine; a later view with another path
    // shares the profile of the first.
    if (!e.qml) {
        e.qml = new QQmlEngine(QCoreApplication::instance());
        auto* profile = new QQuickWebEngineProfile(e.qml);
        profile->setStorageName(QStringLiteral("webview"));
        // An off-the-record profile keeps its data in memory, so this must be off for the disk
        // cache and the persistent cookies below to take effect.
        profile->setOffTheRecord(false);
        profile->setPersistentStoragePath(storagePath);
        profile->setCachePath(storagePath + QStringLiteral("/cache"));
        profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::AllowPersistentCookies);
        profile->setSpellCheckEnabled(false);
        e.profile = profile;
        e.component = new QQmlComponent(e.qml, e.qml);
        e.component->setData(kPageQml, QUrl(QStringLiteral("web_engine_page.qml")));
    }
    return *e.component;
}

QString terminationText(int status, int exitCode) {
    static const char* const kinds[] = {"ended", "ended abnormally", "crashed", "was killed"};
    const char* kind = status >= 0 && status < 4 ? kinds[status] : kinds[1];
    return QStringLiteral("The page's render process %1 (exit code %2)")
        .arg(QLatin1String(kind))
        .arg(exitCode);
}

class WebEngineView final : public platform::WebView, public PageOwner {
public:
    explicit WebEngineView(QString storagePath)
        : m_storagePath(std::move(storagePath))
        , m_bridge(*this) {}
    ~WebEngineView() override { dispose(); }

    std::optional<QString> runtimeVersion() override { return webEngineVersion(); }
    bool showsPagesInWindow() const override { return true; }

    void initialize(Done done) override {
        if (!m_item) {
            QQmlComponent& component = pageComponent(m_storagePath);
            // Creation is split in two so that the profile and the bridge are in place before
            // completeCreate finishes the item. A second initialize finds the item, makes nothing
            // and reports success again.
            QObject* made = component.beginCreate(engine().qml->rootContext());
            m_item = qobject_cast<QQuickItem*>(made);
            if (!m_item) {
                delete made;
                done(component.errorString().trimmed().isEmpty()
                         ? QStringLiteral("The web engine's page could not be made")
                         : component.errorString().trimmed());
                return;
            }
            m_item->setProperty("profile", QVariant::fromValue(engine().profile.data()));
            m_item->setProperty("bridge", QVariant::fromValue(static_cast<QObject*>(&m_bridge)));
            component.completeCreate();
        }
        done(std::nullopt);
    }

    void setEvents(platform::WebViewEvents events) override { m_events = std::move(events); }
    // Neither setter has anything to switch: the page's QML opens new windows in the same view and
    // suppresses the context menu by itself, whatever the argument.
    void setNewWindowsInSameView() override {}
    void setContextMenusEnabled(bool) override {}

    void load(const QUrl& url) override { item().setProperty("url", url); }
    void stop() override { invoke("stop"); }
    void goBack() override { invoke("goBack"); }
    void reload() override { invoke("reload"); }

    // Qt freezes only a page it no longer counts as visible: hidden first, frozen a turn later.
    void suspend() override {
        QQuickItem& page = item();
        m_suspended = true;
        page.setVisible(false);
        QTimer::singleShot(0, &page, [this, page = QPointer<QQuickItem>(&page)] {
            // A resume that came before this turn has cleared m_suspended; freezing then would
            // stop a page that is on show again.
            if (page && m_suspended) {
                page->setProperty("lifecycleState", kFrozen);
            }
        });
    }
    void resume() override {
        QQuickItem& page = item();
        m_suspended = false;
        page.setProperty("lifecycleState", kActive);
        page.setVisible(true);
    }

    void runScript(const QString& script, Done done) override {
        // The callback is stored before the call, so it is there whenever scriptDone arrives with
        // the number. The script's own result is dropped in the QML function run. Untyped QML
        // parameters are QVariant to C++, hence the Q_ARG types.
        const int id = ++m_lastScript;
        m_scripts.insert(id, std::move(done));
        if (!QMetaObject::invokeMethod(&item(), "run", Q_ARG(QVariant, id),
                                       Q_ARG(QVariant, script))) {
            finishScript(id, QStringLiteral("The page did not take the script"));
        }
    }

    void dispose() override {
        // The events go first, so that nothing the page does while it is shut down is reported to
        // the client.
        m_events = {};
        // The map is emptied before the callbacks run: one that calls back into the view finds no
        // old script waiting, and the loop walks a container that cannot change under it.
        const auto scripts = std::exchange(m_scripts, {});
        for (const Done& done : scripts) {
            done(QStringLiteral("The web view has been closed"));
        }
        if (m_item) {
            // With the bridge gone, signals set off by stop end at the null checks in the QML.
            // deleteLater lets a handler of the item that led here return first, and clearing the
            // pointer makes item() throw from then on.
            m_item->setProperty("bridge", QVariant::fromValue(static_cast<QObject*>(nullptr)));
            QMetaObject::invokeMethod(m_item, "stop");
            m_item->setParentItem(nullptr);
            m_item->deleteLater();
            m_item.clear();
        }
    }

    QObject* pageItem() const override { return m_item.data(); }

    const platform::WebViewEvents& events() const override { return m_events; }

    void finishScript(int id, std::optional<QString> error) override {
        // take removes the entry, so a callback runs at most once; a number that is no longer
        // there yields an empty Done and is passed over.
        const Done done = m_scripts.take(id);
        if (done) {
            done(std::move(error));
        }
    }

    void answerFiles(std::optional<QStringList> paths) override {
        if (m_item) {
            QMetaObject::invokeMethod(m_item, "answerFiles", Q_ARG(QVariant, paths.has_value()),
                                      Q_ARG(QVariant, paths.value_or(QStringList())));
        }
    }

    std::weak_ptr<bool> alive() const override { return m_alive; }

private:
    static constexpr int kActive = 0;
    static constexpr int kFrozen = 1;

    QQuickItem& item() {
        if (!m_item) {
            throw std::runtime_error("The web view has not been set up");
        }
        return *m_item;
    }
    void invoke(const char* method) {
        if (!QMetaObject::invokeMethod(&item(), method)) {
            throw std::runtime_error(std::string("The web view refused ") + method);
        }
    }

    QString m_storagePath;
    PageBridge m_bridge;
    QPointer<QQuickItem> m_item;
    platform::WebViewEvents m_events;
    QHash<int, Done> m_scripts;
    int m_lastScript = 0;
    bool m_suspended = false;
    // The view holds the one shared reference, so the weak pointers from alive() expire when it is
    // destroyed; the bool itself is not read. dispose alone does not expire them, but answerFiles
    // then finds no item and does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

void PageBridge::loadingChanged(int status, const QString& errorText) {
    // The engine's load statuses: started, stopped, succeeded, failed. A refused navigation
    // ends stopped, which is no error.
    const platform::WebViewEvents& events = m_view.events();
    if (!events.loadingState) {
        return;
    }
    switch (status) {
    case 0:
        events.loadingState(platform::WebViewLoadingState::loading);
        break;
    case 2:
        events.loadingState(platform::WebViewLoadingState::navigationCompleted);
        break;
    // A failed load is reported twice: first as a change of state, then with its text, or with a
    // stock sentence when the engine gives none.
    case 3:
        events.loadingState(platform::WebViewLoadingState::other);
        if (m_view.events().loadError) {
            m_view.events().loadError(
                errorText.isEmpty() ? QStringLiteral("The page failed to load") : errorText);
        }
        break;
    default:
        events.loadingState(platform::WebViewLoadingState::other);
        break;
    }
}

void PageBridge::urlChanged(const QUrl& url) {
    if (const auto& report = m_view.events().urlChanged) {
        report(url.toString(QUrl::FullyEncoded));
    }
}

void PageBridge::historyChanged(bool canGoBack) {
    if (const auto& report = m_view.events().historyChanged) {
        report(canGoBack);
    }
}

void PageBridge::focusChanged(bool focused) {
    if (const auto& report = m_view.events().focusChanged) {
        report(focused);
    }
}

void PageBridge::renderProcessTerminated(int status, int exitCode) {
    if (const auto& report = m_view.events().renderProcessEnded) {
        report(terminationText(status, exitCode));
    }
}

bool PageBridge::allowsNavigation(const QUrl& url) {
    // Without a handler each navigation is allowed, while the QML refuses them when it has no
    // bridge. The answer is needed at once, as the page item decides on the request when this
    // returns.
    const auto& ask = m_view.events().navigationRequested;
    return !ask || ask(url);
}

void PageBridge::filesRequested(const QVariant& acceptedTypes) {
    const auto& ask = m_view.events().filesRequested;
    // Only single files are offered: folders, several files and saving are refused.
    if (!ask || acceptedTypes.isNull()) {
        m_view.answerFiles(std::nullopt);
        return;
    }
    // The handler may answer long after this call, when the view is gone. The bridge goes with the
    // view, so the callback holds the weak token and a plain pointer instead of this, and tests
    // the token before it touches the pointer.
    const std::weak_ptr<bool> alive = m_view.alive();
    PageOwner* view = &m_view;
    ask(acceptedTypes.toStringList(), [alive, view](std::optional<QStringList> paths) {
        if (!alive.expired()) {
            view->answerFiles(std::move(paths));
        }
    });
}

void PageBridge::scriptDone(int id) {
    m_view.finishScript(id, std::nullopt);
}

void prepareWebEngine() {
    // Qt wants this call before the application object is created.
    QtWebEngineQuick::initialize();
}

std::optional<QString> webEngineVersion() {
    QString process = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A path in the environment replaces the default one outright: if nothing executable is there,
    // Qt's own directory is not tried. Without the helper process no page can run, so the answer
    // is then empty even though the library is loaded. The version returned is Chromium's, not
    // Qt's.
    if (process.isEmpty()) {
        process = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                  QStringLiteral("/QtWebEngineProcess");
    }
    if (!QFileInfo(process).isExecutable()) {
        return std::nullopt;
    }
    return QString::fromLatin1(qWebEngineChromiumVersion());
}

std::unique_ptr<platform::WebView> makeWebEngineView(const QString& storagePath) {
    return std::make_unique<WebEngineView>(storagePath);
}

} // namespace app::web_engine
