#pragma once

// The QML singletons of the layout, navigation and colour state (module "Lumeri.State").

#include "providers/container.h"
#include "theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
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

// The brightness in force and the application's light and dark colour schemes. Colours are
// reached by role name ("primary", "onSurfaceVariant", every role of ColorScheme):
// `colors` is the scheme in force, `lightColors` and `darkColors` the two schemes, each a map of
// role name to colour that QML bindings read as `ThemeState.colors.primary`. role(name) gives the
// same colour of the scheme in force (an invalid colour for an unknown name); a binding that calls
// it should also read `colors` so that it follows a change. Each signal is emitted only when its
// value changes.
class ThemeState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(QVariantMap lightColors READ lightColors NOTIFY lightColorsChanged)
    Q_PROPERTY(QVariantMap darkColors READ darkColors NOTIFY darkColorsChanged)

public:
    explicit ThemeState(ProviderContainer& container, QObject* parent = nullptr);
    static ThemeState* create(QQmlEngine* engine, QJSEngine* js);

    bool dark() const;
    QVariantMap colors() const;
    QVariantMap lightColors() const;
    QVariantMap darkColors() const;
    Q_INVOKABLE QColor role(const QString& name) const;

    // For C++ code that forwards the schemes (the Material style's palette).
    ColorScheme lightScheme() const;
    ColorScheme darkScheme() const;

signals:
    void darkChanged();
    void colorsChanged();
    void lightColorsChanged();
    void darkColorsChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
