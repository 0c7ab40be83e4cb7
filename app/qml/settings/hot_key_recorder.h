#pragma once

// The hotkey page's live parts: one action's binding as its row shows it, and the recorder
// dialog's combination, made from key events and stored through the hot-key settings.

#include "models/config.h"
#include "providers/container.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <set>

namespace app::settings {

// The combination a key press records: the pressed key, and each modifier (in the order alt,
// caps lock, control, fn, meta, shift) one of whose keys is held while the pressed key is not
// one of its keys. Holding control and pressing A records A with control; control alone records
// control's key without modifiers.
HotKeyAction recordKeyDown(HotAction action, int64_t key, const std::set<int64_t>& held);

// `HotKeyBinding { action: "start" }`: the action's stored combination as its label ("No HotKey"
// when unbound), following the stored list.
class HotKeyBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)

public:
    explicit HotKeyBinding(QObject* parent = nullptr);
    HotKeyBinding(ProviderContainer& container, QObject* parent = nullptr);

    QString action() const;
    void setAction(const QString& name);
    QString label() const;

signals:
    void actionChanged();
    void labelChanged();

private:
    ProviderContainer* m_container = nullptr;
    std::optional<HotAction> m_action;
    ProviderSubscription m_subscription;
};

// The recorder dialog's combination for one action: it starts as the action's stored entry and
// each key press replaces it (a release changes nothing). Keys are told by the event's native
// scan code where it has one (X11, Wayland), else by its Qt::Key. Caps lock counts as held from
// its press to its release; Fn never reaches an application on Linux, so it cannot be recorded.
class HotKeyRecorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY combinationChanged)
    Q_PROPERTY(QString keyLabel READ keyLabel NOTIFY combinationChanged)
    Q_PROPERTY(QStringList modifierLabels READ modifierLabels NOTIFY combinationChanged)

public:
    explicit HotKeyRecorder(QObject* parent = nullptr);
    HotKeyRecorder(ProviderContainer& container, QObject* parent = nullptr);

    QString action() const;
    void setAction(const QString& name);
    bool hasKey() const { return m_combination.key.has_value(); }
    QString keyLabel() const;
    // The first key's label of each modifier, in the combination's order.
    QStringList modifierLabels() const;
    const HotKeyAction& combination() const { return m_combination; }

    // qtModifiers: the event's Qt::KeyboardModifiers, which also tell of keys held down before
    // the dialog opened.
    Q_INVOKABLE void keyDown(int qtKey, quint32 nativeScanCode, int qtModifiers);
    Q_INVOKABLE void keyUp(int qtKey, quint32 nativeScanCode);
    // Stores the combination, or gives the message that refuses it (incomplete or taken, the
    // action's own entry included) and stores nothing.
    Q_INVOKABLE QString confirm();
    // Stores the action without a key and modifiers.
    Q_INVOKABLE void remove();

signals:
    void actionChanged();
    void combinationChanged();

private:
    ProviderContainer& container();
    void store(const HotKeyAction& combination);

    ProviderContainer* m_container = nullptr;
    HotKeyAction m_combination;
    std::set<int64_t> m_held;
};

} // namespace app::settings
