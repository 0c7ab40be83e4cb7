/*
 * Turns key events into a combination held in memory and writes it to the stored hot-key list only
 * on confirm() or remove(). Keys are USB HID usages throughout, whatever form the event gave them
 * in. HotKeyRecorder needs setAction() before the first key, because each recorded combination
 * takes over the action of the one before. HotKeyBinding is the reading side: it listens to one
 * action's entry, so a stored change reaches its label. Both take their container from the
 * constructor or fetch the QML one when first needed.
 */
#include "settings/hot_key_recorder.h"

#include "common/data/json.h"
#include "kit/key_labels.h"
#include "l10n/l10n.h"
#include "platform/key_codes.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/theme_tray.h"
#include "settings/hot_key_rules.h"

#include <Qt>

namespace app::settings {

namespace {

constexpr KeyboardModifier kModifierOrder[] = {
    KeyboardModifier::alt, KeyboardModifier::capsLock, KeyboardModifier::control,
    KeyboardModifier::fn,  KeyboardModifier::meta,     KeyboardModifier::shift,
};

// A modifier can have several physical keys, so each of them is compared.
bool belongsTo(KeyboardModifier modifier, int64_t key) {
    for (const PhysicalKey& physical : keyboardModifierPhysicalKeys(modifier)) {
        if (physical.usbHidUsage == key) {
            return true;
        }
    }
    return false;
}

std::optional<HotAction> actionNamed(const QString& name) {
    return enumFromName<HotAction>(name.toStdString());
}

} // namespace

HotKeyAction recordKeyDown(HotAction action, int64_t key, const std::set<int64_t>& held) {
    HotKeyAction combination{action, key, {}};
    for (KeyboardModifier modifier : kModifierOrder) {
        // The pressed key is itself in held when keyDown() calls this, so without the skip control
        // alone would record control with control. Pressing control while shift is held gives
        // control's key with shift.
        if (belongsTo(modifier, key)) {
            continue;
        }
        for (const PhysicalKey& physical : keyboardModifierPhysicalKeys(modifier)) {
            if (held.contains(physical.usbHidUsage)) {
                combination.modifiers.insert(modifier);
                break;
            }
        }
    }
    return combination;
}

HotKeyBinding::HotKeyBinding(QObject* parent)
    : QObject(parent) {}

HotKeyBinding::HotKeyBinding(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(&container) {}

QString HotKeyBinding::action() const {
    return m_action ? enumName(*m_action) : QString();
}

// An unknown name unbinds: the action becomes empty, no listener is set and the label is empty.
void HotKeyBinding::setAction(const QString& name) {
    const std::optional<HotAction> action = actionNamed(name);
    if (action == m_action) {
        return;
    }
    m_action = action;
    if (!m_container) {
        m_container = &qmlContainer();
    }
    m_subscription = {};
    if (m_action) {
        m_subscription = m_container->listen(
            getHotKeyActionProvider(*m_action),
            [this](const HotKeyAction&, const HotKeyAction&) { emit labelChanged(); });
    }
    emit actionChanged();
    // Another action has another label, even though no stored entry changed.
    emit labelChanged();
}

QString HotKeyBinding::label() const {
    if (!m_action || !m_container) {
        return {};
    }
    return hotKeyLabel(m_container->read(getHotKeyActionProvider(*m_action)));
}

HotKeyRecorder::HotKeyRecorder(QObject* parent)
    : QObject(parent) {}

HotKeyRecorder::HotKeyRecorder(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(&container) {}

ProviderContainer& HotKeyRecorder::container() {
    if (!m_container) {
        m_container = &qmlContainer();
    }
    return *m_container;
}

QString HotKeyRecorder::action() const {
    return enumName(m_combination.action);
}

// Unlike in HotKeyBinding, an unknown name is ignored and the current combination stays. Setting
// the same action again starts over from its stored entry.
void HotKeyRecorder::setAction(const QString& name) {
    const std::optional<HotAction> action = actionNamed(name);
    if (!action) {
        return;
    }
    // A copy of the stored entry: recording changes nothing until it is confirmed.
    m_combination = container().read(getHotKeyActionProvider(*action));
    // A key whose release never arrived would otherwise count as held in the next recording.
    m_held.clear();
    emit actionChanged();
    emit combinationChanged();
}

QString HotKeyRecorder::keyLabel() const {
    return m_combination.key ? kit::keyLabel(*m_combination.key) : QString();
}

QStringList HotKeyRecorder::modifierLabels() const {
    QStringList labels;
    for (KeyboardModifier modifier : m_combination.modifiers) {
        labels.append(kit::keyLabel(keyboardModifierPhysicalKeys(modifier).front().usbHidUsage));
    }
    return labels;
}

void HotKeyRecorder::keyDown(int qtKey, quint32 nativeScanCode, int qtModifiers) {
    const int64_t key = platform::usbHidForKeyEvent(qtKey, nativeScanCode);
    // 0 stands for a key without a known usage; it is neither held nor recorded.
    if (key == 0) {
        return;
    }
    m_held.insert(key);
    // Modifiers known only from the event's flags go into a copy. A flag does not tell which of
    // the modifier's keys is down, so its first key stands in; kept in m_held, that key would stay
    // there when the release of another one arrives. Caps lock and fn have no flag here and count
    // only through m_held.
    std::set<int64_t> held = m_held;
    const std::pair<Qt::KeyboardModifier, KeyboardModifier> reported[] = {
        {Qt::AltModifier, KeyboardModifier::alt},
        {Qt::ControlModifier, KeyboardModifier::control},
        {Qt::MetaModifier, KeyboardModifier::meta},
        {Qt::ShiftModifier, KeyboardModifier::shift},
    };
    for (const auto& [flag, modifier] : reported) {
        if (qtModifiers & flag) {
            held.insert(keyboardModifierPhysicalKeys(modifier).front().usbHidUsage);
        }
    }
    m_combination = recordKeyDown(m_combination.action, key, held);
    emit combinationChanged();
}

void HotKeyRecorder::keyUp(int qtKey, quint32 nativeScanCode) {
    m_held.erase(platform::usbHidForKeyEvent(qtKey, nativeScanCode));
}

// An empty result means stored. The check reads the list as it is at this moment, not as it was
// when recording began.
QString HotKeyRecorder::confirm() {
    const AppLocalizations& texts = currentAppLocalizations();
    switch (checkHotKey(container().read(hotKeyActionsProvider), m_combination)) {
    case HotKeyCheck::incomplete:
        return texts.inputCorrectHotkey();
    case HotKeyCheck::conflict:
        return texts.hotkeyConflict();
    case HotKeyCheck::ok:
        break;
    }
    store(m_combination);
    return {};
}

void HotKeyRecorder::remove() {
    // The action keeps an entry without a key, which hotKeyLabel() reads as unbound and
    // checkHotKey() can never match.
    store(HotKeyAction{m_combination.action, std::nullopt, {}});
}

void HotKeyRecorder::store(const HotKeyAction& combination) {
    auto notifier = container().notifier(hotKeyActionsProvider);
    notifier->setState(storeHotKey(notifier->state(), combination));
}

} // namespace app::settings
