#include "providers/qml/change_notifier.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>

namespace app {

ChangeNotifier::ChangeNotifier(QObject* owner, QList<QByteArray> ownSignals)
    : m_owner(owner)
    , m_ownSignals(std::move(ownSignals)) {}

void ChangeNotifier::take() {
    const QMetaObject* meta = m_owner->metaObject();
    m_entries.clear();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A signal with arguments is the owner's to emit.
        const QMetaMethod notify = property.notifySignal();
        if (property.hasNotifySignal() && notify.parameterCount() == 0 &&
            !m_ownSignals.contains(notify.name())) {
            m_entries.push_back({property, property.read(m_owner)});
        }
    }
    m_taken = true;
}

void ChangeNotifier::update() {
    std::vector<int> signalIndexes;
    if (!m_taken) {
        take();
        for (const Entry& entry : m_entries) {
            signalIndexes.push_back(entry.property.notifySignalIndex());
        }
    } else {
        for (Entry& entry : m_entries) {
            QVariant now = entry.property.read(m_owner);
            // A value whose type has no equality compares unequal: its signal is emitted.
            if (now != entry.last) {
                entry.last = std::move(now);
                signalIndexes.push_back(entry.property.notifySignalIndex());
            }
        }
    }
    std::sort(signalIndexes.begin(), signalIndexes.end());
    signalIndexes.erase(std::unique(signalIndexes.begin(), signalIndexes.end()),
                        signalIndexes.end());
    // A handler may delete the owner (and this notifier with it): only locals from here on.
    const QPointer<QObject> owner = m_owner;
    const QMetaObject* meta = m_owner->metaObject();
    for (const int index : signalIndexes) {
        if (!owner) {
            return;
        }
        meta->method(index).invoke(owner.data(), Qt::DirectConnection);
    }
}

} // namespace app
