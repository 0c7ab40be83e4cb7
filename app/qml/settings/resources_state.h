#pragma once

// The geo resources page's state: one row per geo file in the order MMDB, ASN, GEOIP, GEOSITE
// with its download URL, whether the core is updating it and its file's size and age, and the
// checks of the interval and URL dialogs.

#include "models/enum/enums.h"
#include "providers/container.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace app::settings {

class ResourcesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each row: name, url ("" when the map has none), defaultUrl, updating, description.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit ResourcesState(QObject* parent = nullptr);
    explicit ResourcesState(ProviderContainer& container, QObject* parent = nullptr);

    QVariantList rows() const { return m_rows; }

    // The file's name in the data directory ("GEOIP.metadb" for MMDB).
    static QString fileName(GeoResource resource);
    // "<size>  ·  <age>" of the file, "" when it cannot be read.
    static QString fileDescription(const QString& path);

    // The interval dialog's message, "" when the text is a whole number above 0.
    Q_INVOKABLE static QString intervalError(const QString& text);
    // The URL dialog's message, "" for an http, https or ftp URL with a host.
    Q_INVOKABLE static QString urlError(const QString& text);
    // The hours to store, 0 for a text that is none.
    Q_INVOKABLE static int intervalHours(const QString& text);
    // Reads the files again (after an update, or when the page shows).
    Q_INVOKABLE void refresh();
    // name: a row's name. Asks the core for a new copy of that file; a failure is shown in a
    // message dialog.
    Q_INVOKABLE void updateResource(const QString& name);
    // Stores the row's download URL; a refusal ("Invalid url") is shown in a message dialog
    // titled with the row's name.
    Q_INVOKABLE void updateUrl(const QString& name, const QString& url);
    // The resource a row's name stands for.
    static std::optional<GeoResource> resourceNamed(const QString& name);

signals:
    void rowsChanged();

private:
    ProviderContainer& m_container;
    QVariantList m_rows;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::settings
