/*
 * Stands in for an embedded web view by handing each address to an opener, by default the
 * desktop's browser. A successful load() remembers the address and queues loading, address and
 * completed reports for the next event loop turn; reload() opens the remembered address again.
 * Operations that need control of the page do nothing, and scripts are answered with an error.
 */
#include "platform/web_view.h"

#include <QDesktopServices>
#include <QObject>
#include <QTimer>
#include <stdexcept>

namespace app::platform {

namespace {

class BrowserWebView final : public WebView {
public:
    explicit BrowserWebView(UrlOpener opener)
        : m_opener(opener ? std::move(opener) : UrlOpener([](const QUrl& url) {
            return QDesktopServices::openUrl(url);
        })) {}

    std::optional<QString> runtimeVersion() override { return QStringLiteral("default browser"); }
    bool showsPagesInWindow() const override { return false; }
    // There is no engine to start, so done runs before this call returns.
    void initialize(Done done) override { done(std::nullopt); }
    void setEvents(WebViewEvents events) override { m_events = std::move(events); }
    void setNewWindowsInSameView() override {}
    void setContextMenusEnabled(bool) override {}

    void load(const QUrl& url) override {
        // A failed open throws before m_url changes, so reload() still goes to the last address
        // that did open.
        if (!m_opener(url)) {
            throw std::runtime_error("The default browser could not be started");
        }
        m_url = url;
        // Reported on the next turn, as an engine would, so that the caller's state is set first.
        QTimer::singleShot(0, &m_context, [this, url] {
            // The callbacks are looked up when the reports run, so a setEvents() made just after
            // load() still gets them, and after dispose() they find nothing to call.
            if (m_events.loadingState) {
                m_events.loadingState(WebViewLoadingState::loading);
            }
            if (m_events.urlChanged) {
                m_events.urlChanged(url.toString(QUrl::FullyEncoded));
            }
            if (m_events.loadingState) {
                // Completed here means the opener accepted the address; whether the page loaded is
                // not known.
                m_events.loadingState(WebViewLoadingState::navigationCompleted);
            }
        });
    }
    void stop() override {}
    void goBack() override {}
    void reload() override {
        // Empty until a first load() succeeds; reloading before that does nothing.
        if (!m_url.isEmpty()) {
            load(m_url);
        }
    }
    void suspend() override {}
    void resume() override {}
    void runScript(const QString&, Done done) override {
        done(QStringLiteral("A page in the default browser takes no scripts"));
    }
    void dispose() override {
        m_events = {};
        m_context.disconnect();
    }

private:
    UrlOpener m_opener;
    WebViewEvents m_events;
    QUrl m_url;
    // Owns the queued reports, so none runs after the view is gone.
    QObject m_context;
};

} // namespace

std::unique_ptr<WebView> makeBrowserWebView(UrlOpener opener) {
    return std::make_unique<BrowserWebView>(std::move(opener));
}

} // namespace app::platform
