#pragma once

#include "providers/container.h"

#include <QObject>
#include <QVariantList>

namespace app {

// The standard home page's sidebar on wide windows: the page destinations with their labels,
// the current one, whether labels show, and the sidebar's width reported back to the layout.
class SidebarState : public QObject {
    Q_OBJECT
    // Each item: {"icon": Material icon name, "label": the page's text, "page": its name}.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY itemsChanged)
    // False in the mobile view mode: the page area is shown alone.
    Q_PROPERTY(bool shown READ shown NOTIFY itemsChanged)
    Q_PROPERTY(bool showLabels READ showLabels NOTIFY showLabelsChanged)

public:
    explicit SidebarState(ProviderContainer& container, QObject* parent = nullptr);

    QVariantList items() const;
    int currentIndex() const;
    bool shown() const;
    bool showLabels() const;

    Q_INVOKABLE void toPage(int index);
    Q_INVOKABLE void toggleLabels();
    // The page area's width after a layout; the sidebar is what the view has beside it.
    Q_INVOKABLE void reportPageAreaWidth(double width);

signals:
    void itemsChanged();
    void showLabelsChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
