#pragma once

// The properties whose change signals an object emits while a piece of code runs, in declaration
// order: what a QML binding on that object would re-read.

#include <QMetaProperty>
#include <QSignalSpy>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace app::test {

inline std::vector<QString> notifiedWhile(QObject& object, const std::function<void()>& act) {
    const QMetaObject* meta = object.metaObject();
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) {
            spies.emplace_back(QString::fromLatin1(property.name()),
                               std::make_unique<QSignalSpy>(&object, property.notifySignal()));
        }
    }
    act();
    std::vector<QString> names;
    for (const auto& [name, spy] : spies) {
        if (!spy->isEmpty()) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace app::test
