#pragma once

// The text shown for one physical keyboard key, by the USB HID usage code that hot keys store
// (models/hid_usage.h): the same whatever the keyboard layout or the language.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace app::kit {

// "A", "1", "ENTER", "→", "CTRL" …; "Unknown" for a key outside the table (the numeric keypad,
// media keys, F13 and above).
QString keyLabel(int64_t usage);
// How many keys have a label of their own.
int knownKeyLabelCount();

class KeyLabels final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString keyLabel(qint64 usage) { return kit::keyLabel(usage); }
};

} // namespace app::kit
