#pragma once

// What the proxies page reads from the client's state and the rules it asks from QML: the shown
// group names for the tab bar (a new list only when the names change), the display settings,
// whether providers exist, card and header heights over the theme's text metrics and the scroll
// positions kept per group page.

#include "kit/measure.h"
#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::proxies {

class ProxiesPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The shown groups' names; replaced only when a name, or their order, changes.
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY groupNamesChanged)
    // The tab to show when the names were last replaced.
    Q_PROPERTY(int initialIndex READ initialIndex NOTIFY groupNamesChanged)
    Q_PROPERTY(QString currentGroupName READ currentGroupName NOTIFY currentGroupNameChanged)
    Q_PROPERTY(bool tabLayout READ tabLayout NOTIFY styleChanged)
    Q_PROPERTY(int cardType READ cardType NOTIFY styleChanged)
    Q_PROPERTY(int columnsLayout READ columnsLayout NOTIFY styleChanged)
    Q_PROPERTY(int iconStyle READ iconStyle NOTIFY styleChanged)
    Q_PROPERTY(int sortType READ sortType NOTIFY styleChanged)
    Q_PROPERTY(bool hasProviders READ hasProviders NOTIFY hasProvidersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // A test run of the current group started by the page's button has not ended yet.
    Q_PROPERTY(bool testingCurrentGroup READ testingCurrentGroup NOTIFY testingCurrentGroupChanged)
    // The profile's id as the page keys know it ("null" without one).
    Q_PROPERTY(QString profileKey READ profileKey NOTIFY profileKeyChanged)
    // Whether the current page label is the proxies page; the page leaves search mode when the
    // user goes elsewhere.
    Q_PROPERTY(bool current READ current NOTIFY currentChanged)

public:
    explicit ProxiesPageState(QObject* parent = nullptr);
    ProxiesPageState(ProviderContainer& container, QObject* parent = nullptr);

    QStringList groupNames() const { return m_names; }
    int initialIndex() const { return m_initialIndex; }
    QString currentGroupName() const { return m_current; }
    bool tabLayout() const;
    int cardType() const;
    int columnsLayout() const;
    int iconStyle() const;
    int sortType() const;
    bool hasProviders() const;
    bool loading() const;
    QString profileKey() const;
    bool testingCurrentGroup() const { return m_runs > 0; }
    bool current() const;

    // The tab moved: the group becomes the profile's current group.
    Q_INVOKABLE void selectGroup(const QString& name);
    // The search text of the proxies page.
    Q_INVOKABLE void search(const QString& text);
    // A card of the display settings sheet: the field (StyleField) takes the value; stored only
    // when it changes anything.
    Q_INVOKABLE void setStyleField(int field, int value);
    // Tests the current group's shown proxies (none when it is not shown); the run belongs to the
    // page, not to the group's view, so a view rebuilt meanwhile (a search, another layout) does
    // not lose its end.
    Q_INVOKABLE void delayTestCurrentGroup();

    // --- rules ---
    Q_INVOKABLE double itemHeight(int cardType, app::kit::Measure* measure) const;
    Q_INVOKABLE double listHeaderHeight(app::kit::Measure* measure) const;
    Q_INVOKABLE double scrollToSelectedOffset(int index, int columns, double itemHeight) const;
    // max(2, ⌈width ÷ 250⌉), adjusted for the columns setting.
    Q_INVOKABLE int columnsFor(double width) const;
    // The scroll position kept for the page key (the process's life long); 0 for a new key.
    Q_INVOKABLE double savedScroll(const QString& groupName) const;
    Q_INVOKABLE void saveScroll(const QString& groupName, double position);

signals:
    void groupNamesChanged();
    void currentGroupNameChanged();
    void styleChanged();
    void hasProvidersChanged();
    void loadingChanged();
    void profileKeyChanged();
    void testingCurrentGroupChanged();
    void currentChanged();

private:
    void onTabs();

    ProviderContainer& m_container;
    QStringList m_names;
    int m_initialIndex = 0;
    QString m_current;
    int m_runs = 0;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::proxies
