#pragma once

// Emits an object's change signals by cause: at each point where the object's state may have
// moved, update() reads every property that has a NOTIFY signal and emits the signal of each
// property whose value differs from the last reading, once per signal. A binding then re-runs only
// when what it reads changed, while the object keeps one place that says "my state may have moved"
// (a session listener, the end of a flow) instead of working out by hand which of its derived
// properties that touches.

#include <QByteArray>
#include <QList>
#include <QMetaProperty>
#include <QVariant>
#include <vector>

class QObject;

namespace app {

class ChangeNotifier {
public:
    // The owner's properties are first read at the first update(), which emits every signal:
    // nothing can tell yet which values a binding saw. take() reads them without emitting, for an
    // owner whose constructor has finished setting its state.
    // ownSignals: change signals the owner emits itself, whose properties update() leaves alone.
    explicit ChangeNotifier(QObject* owner, QList<QByteArray> ownSignals = {});
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    void take();
    void update();

private:
    struct Entry {
        QMetaProperty property;
        QVariant last;
    };

    QObject* m_owner;
    QList<QByteArray> m_ownSignals;
    std::vector<Entry> m_entries;
    bool m_taken = false;
};

} // namespace app
