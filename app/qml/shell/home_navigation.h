#pragma once

// The home's navigation: which home shows, the pages of the paged view (those whose module is
// built), the compact bar's destinations and the answer to a back request. The current page label
// is the one record of the current page; the view only follows it.

#include "providers/container.h"
#include "providers/qml/change_notifier.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace app::shell {

class HomeNavigation : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(bool hostedMode READ hostedMode WRITE setHostedMode NOTIFY hostedModeChanged)
    // The view mode is mobile (a view 600 wide or less).
    Q_PROPERTY(bool mobile READ mobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel WRITE setPageLabel NOTIFY pageLabelChanged)
    // The navigation items of the view mode, {label, icon, keep}; set by hand without `live`.
    Q_PROPERTY(QVariantList navigationItems READ navigationItems WRITE setNavigationItems NOTIFY
                   navigationItemsChanged)
    // The items whose page this build has, with its url; an unknown label shows the first.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    // The page shown before the last change of the label, -1 when none; the current page's index
    // when the pages themselves changed (a move that jumps).
    Q_PROPERTY(int previousPageIndex READ previousPageIndex NOTIFY previousPageIndexChanged)
    // The user's choice that a change of page slides (the mobile view only).
    Q_PROPERTY(bool animatePages READ animatePages WRITE setAnimatePages NOTIFY animatePagesChanged)
    // The compact bar's destinations {label, icon, text}; empty when the page is not one of them.
    Q_PROPERTY(
        QVariantList compactDestinations READ compactDestinations NOTIFY compactDestinationsChanged)
    Q_PROPERTY(int compactIndex READ compactIndex NOTIFY compactIndexChanged)
    // The hosted desktop shell replaces the standard home.
    Q_PROPERTY(bool desktopShell READ desktopShell NOTIFY desktopShellChanged)

public:
    explicit HomeNavigation(QObject* parent = nullptr);

    bool live() const { return m_live; }
    void setLive(bool live);
    // Declared in QML, a state is live unless the declaration says otherwise.
    void classBegin() override {
        m_declaring = true;
        m_live = true;
    }
    void componentComplete() override;
    bool hostedMode() const { return m_hostedMode; }
    void setHostedMode(bool on);
    bool mobile() const { return m_mobile; }
    void setMobile(bool on);
    QString pageLabel() const { return m_pageLabel; }
    void setPageLabel(const QString& label);
    QVariantList navigationItems() const { return m_items; }
    void setNavigationItems(const QVariantList& items);
    QVariantList pages() const { return m_pages; }
    int pageIndex() const;
    int previousPageIndex() const;
    bool animatePages() const { return m_animatePages; }
    void setAnimatePages(bool on);
    QVariantList compactDestinations() const;
    int compactIndex() const;
    bool desktopShell() const { return m_hostedMode && !m_mobile; }

    // A back request on the home: "dashboard" (the label became dashboard), "pop" (the caller
    // pops its stack, which canPop says it can) or "close" (the close request ran).
    Q_INVOKABLE QString back(bool canPop);
    // A compact home's button asks for a page (homeButtonTarget says which one opens).
    Q_INVOKABLE void openFromHome(const QString& label);
    // The theme buttons of both homes: light and dark swap (nothing before start-up sets it).
    Q_INVOKABLE static void toggleTheme();

signals:
    void liveChanged();
    void hostedModeChanged();
    void mobileChanged();
    void pageLabelChanged();
    void navigationItemsChanged();
    void pagesChanged();
    // Before the page's own: a handler of the page change reads the page it leaves.
    void previousPageIndexChanged();
    void pageIndexChanged();
    void compactDestinationsChanged();
    void compactIndexChanged();
    void desktopShellChanged();
    void animatePagesChanged();

private:
    // Subscribes to the running client when live, drops every subscription when not.
    void follow();
    void rebuildPages();
    int indexOf(const QString& label) const;
    // A new current label; the old one becomes the previous page.
    void moveTo(const QString& label);
    void readLive();

    // Declared in QML, the state follows the running client from componentComplete unless the
    // declaration says live: false (a gallery's or a test's sample); made in C++ it starts
    // with samples until setLive(true).
    bool m_live = false;
    bool m_declaring = false;
    bool m_hostedMode = false;
    bool m_mobile = false;
    QString m_pageLabel = QStringLiteral("dashboard");
    QString m_previousLabel;
    bool m_animatePages = true;
    QVariantList m_items;
    QVariantList m_pages;
    std::vector<ProviderSubscription> m_subscriptions;
    ChangeNotifier m_notify{this, {"animatePagesChanged", "liveChanged"}};
};

} // namespace app::shell
