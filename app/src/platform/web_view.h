#pragma once

// The embedded web view the hosted screens show outside pages in: its operations and events.
// Where the build has Qt WebEngine the page is drawn inside the client (web_engine/); otherwise
// the browser view here shows each page in the user's default browser instead
// (showsPagesInWindow false); its operations on a page it does not own (stop, back, suspend) do
// nothing, and it runs no scripts.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace app::platform {

enum class WebViewLoadingState { loading, navigationCompleted, other };

// The view's reports. Each may be empty; the view calls them on the UI thread.
struct WebViewEvents {
    std::function<void(WebViewLoadingState)> loadingState;
    std::function<void(bool canGoBack)> historyChanged;
    std::function<void(const QString& status)> loadError;
    std::function<void(const QString& url)> urlChanged;
    std::function<void(bool focused)> focusChanged;
    // The process that draws the page ended (crashed or was killed).
    std::function<void(const QString& reason)> renderProcessEnded;
    // Asked before the main frame goes to url; false refuses the navigation before it loads.
    std::function<bool(const QUrl& url)> navigationRequested;
    // The page asks for files to upload (acceptedTypes as the page gives them: MIME types or
    // extensions); answer once with the chosen paths, none to cancel.
    using FilesAnswer = std::function<void(std::optional<QStringList> paths)>;
    std::function<void(const QStringList& acceptedTypes, FilesAnswer answer)> filesRequested;
};

class WebView {
public:
    // Completion of an asynchronous operation: none, or the failure's text.
    using Done = std::function<void(std::optional<QString> error)>;
    virtual ~WebView() = default;

    // The engine's version; none when this system has no engine the view can use.
    virtual std::optional<QString> runtimeVersion() = 0;
    // Whether pages are drawn inside the client's window.
    virtual bool showsPagesInWindow() const = 0;
    virtual void initialize(Done done) = 0;
    // Replaces the subscriptions; empty events end them.
    virtual void setEvents(WebViewEvents events) = 0;
    virtual void setNewWindowsInSameView() = 0;
    virtual void setContextMenusEnabled(bool enabled) = 0;
    // The synchronous operations throw std::exception on failure.
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void reload() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void runScript(const QString& script, Done done) = 0;
    virtual void dispose() = 0;
    // The Qt Quick item that draws the page, for the element that shows it to reparent; none
    // when pages are not drawn in the window.
    virtual QObject* pageItem() const { return nullptr; }
};

using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's view: load and reload open the address in the default browser through opener
// (QDesktopServices when empty) and report it as loaded at once.
std::unique_ptr<WebView> makeBrowserWebView(UrlOpener opener = {});

} // namespace app::platform
