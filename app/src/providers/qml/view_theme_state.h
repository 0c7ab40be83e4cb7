#pragma once

// The layout and navigation state, a QML singleton of the module "Lumeri.State", and the colour
// state the window follows.

#include "providers/container.h"
#include "theme/color_scheme.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace app {

// The view mode and what the shells lay out by: mobile flag, content width, overlay offset, the
// shell's navigation (items of the current view mode, the current page and its index) and the
// tools page's More list. A navigation item is a map {icon, label, description, keep}: icon is a
// name of the Material icon font, label the page label's name, description a message key or
// empty. Layout code reports the measured sizes with setViewSize and setSideWidth; they are
// stored just after the current frame.
class ViewState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString viewMode READ viewMode NOTIFY viewModeChanged)
    Q_PROPERTY(bool mobile READ mobile NOTIFY mobileChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(double overlayTopOffset READ overlayTopOffset NOTIFY overlayTopOffsetChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY navigationChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY navigationChanged)
    Q_PROPERTY(QVariantList navigationItems READ navigationItems NOTIFY navigationChanged)
    Q_PROPERTY(QVariantList moreItems READ moreItems NOTIFY moreItemsChanged)

public:
    explicit ViewState(ProviderContainer& container, QObject* parent = nullptr);
    static ViewState* create(QQmlEngine* engine, QJSEngine* js);

    QString viewMode() const;
    bool mobile() const;
    double contentWidth() const;
    double overlayTopOffset() const;
    QString pageLabel() const;
    int currentIndex() const;
    QVariantList navigationItems() const;
    QVariantList moreItems() const;

    Q_INVOKABLE void setViewSize(double width, double height);
    Q_INVOKABLE void setSideWidth(double width);
    // Shows the page of that label ("proxies"); an unknown label changes nothing.
    Q_INVOKABLE void toPage(const QString& label);

signals:
    void viewModeChanged();
    void mobileChanged();
    void contentWidthChanged();
    void overlayTopOffsetChanged();
    void navigationChanged();
    void moreItemsChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

// The brightness in force and the application's light and dark colour schemes, which the window
// hands to the kit's Theme, where the screens read their colours. darkChanged follows the
// brightness, colorsChanged the scheme in force (a change of the brightness, or of the scheme of
// the brightness in force); each is emitted only when its value changes.
class ThemeState final : public QObject {
    Q_OBJECT

public:
    explicit ThemeState(ProviderContainer& container, QObject* parent = nullptr);

    bool dark() const;
    ColorScheme lightScheme() const;
    ColorScheme darkScheme() const;

signals:
    void darkChanged();
    void colorsChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
