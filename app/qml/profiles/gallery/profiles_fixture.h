#pragma once

// The profile screens' gallery data: four profiles (a subscription with its usage, one without,
// a file, one updating), added and global rules, scripts, custom groups and rules, icon records,
// and a configuration text for the preview, written to the gallery's database before the page
// loads.

#include "providers/container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app::profiles {

class ProfilesFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // No profile at all.
    Q_PROPERTY(bool empty READ empty WRITE setEmpty)
    // The first profile's overwrite type: 0 standard, 1 script, 2 custom.
    Q_PROPERTY(int overwriteType READ overwriteType WRITE setOverwriteType)
    // Custom groups and rules for the first profile, and icon records.
    Q_PROPERTY(bool customData READ customData WRITE setCustomData)
    // Set once the data is written.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The first profile's id, as the pages take it.
    Q_PROPERTY(QString firstId READ firstId CONSTANT)

public:
    explicit ProfilesFixture(QObject* parent = nullptr);

    bool empty() const { return m_empty; }
    void setEmpty(bool empty) { m_empty = empty; }
    int overwriteType() const { return m_type; }
    void setOverwriteType(int type) { m_type = type; }
    bool customData() const { return m_custom; }
    void setCustomData(bool custom) { m_custom = custom; }
    bool ready() const { return m_ready; }
    QString firstId() const;

    Q_INVOKABLE void apply();

signals:
    void readyChanged();

private:
    bool m_empty = false;
    int m_type = 0;
    bool m_custom = false;
    bool m_ready = false;
    // The current id and the updating mark live while something watches them, as in the client.
    std::vector<ProviderSubscription> m_holds;
};

} // namespace app::profiles
