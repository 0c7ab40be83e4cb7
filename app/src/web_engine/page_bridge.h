#pragma once

// What the engine's page item calls from QML (web_engine_view.cpp): plain values only, each
// passed to the view that made the item.

#include "platform/web_view.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

namespace app::web_engine {

// The view's side of the bridge.
class PageOwner {
public:
    virtual ~PageOwner() = default;
    virtual const platform::WebViewEvents& events() const = 0;
    virtual void answerFiles(std::optional<QStringList> paths) = 0;
    virtual void finishScript(int id, std::optional<QString> error) = 0;
    // Expires with the view.
    virtual std::weak_ptr<bool> alive() const = 0;
};

class PageBridge final : public QObject {
    Q_OBJECT

public:
    explicit PageBridge(PageOwner& view)
        : m_view(view) {}

    Q_INVOKABLE void loadingChanged(int status, const QString& errorText);
    Q_INVOKABLE void urlChanged(const QUrl& url);
    Q_INVOKABLE void historyChanged(bool canGoBack);
    Q_INVOKABLE void focusChanged(bool focused);
    Q_INVOKABLE void renderProcessTerminated(int status, int exitCode);
    Q_INVOKABLE bool allowsNavigation(const QUrl& url);
    Q_INVOKABLE void filesRequested(const QVariant& acceptedTypes);
    Q_INVOKABLE void scriptDone(int id);

private:
    PageOwner& m_view;
};

} // namespace app::web_engine
