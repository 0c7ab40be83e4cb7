/*
 * Backs the script list and its editor. The provider holds the scripts, m_rows mirrors them for
 * the view, and m_editing with m_openedText records which script the editor has open and its text
 * when last read or saved. openEditor() fills those two and emits editorReady; save(), and leave()
 * when changed text is to be kept, go through saveAwaited(), whose result decides whether
 * closeEditor is emitted. The waits can outlast this object, so a QPointer is checked before
 * members are used again.
 */
#include "settings/scripts_state.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "common/storage/file_ext.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "providers/database/overwrite_lists.h"
#include "providers/qml/qml_container.h"

namespace app::settings {

namespace {

const QUrl kScriptNameDialog(QStringLiteral("qrc:/qt/qml/Lumeri/Settings/ScriptNameDialog.qml"));

QCoro::Task<bool> confirmed(QString text) {
    auto asking = globalState().showMessage(std::move(text));
    const std::optional<bool> answer = co_await std::move(asking);
    // An empty optional is not equal to true, so a missing answer counts as a no.
    co_return answer == true;
}

} // namespace

QString ScriptsState::templateText() {
    return QStringLiteral("const main = (config) => {\n  return config;\n}");
}

ScriptsState::ScriptsState(QObject* parent)
    : ScriptsState(qmlContainer(), parent) {}

ScriptsState::ScriptsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_rows(new kit::ItemRows<Script>(
          [](const Script& script) { return QString::number(script.id); },
          [](const Script& script) {
              // The id goes to QML as a string because a JavaScript number holds whole numbers
              // exactly only up to 2^53, well short of int64_t.
              return QVariant(QVariantMap{{QStringLiteral("id"), QString::number(script.id)},
                                          {QStringLiteral("label"), script.label}});
          },
          this)) {
    m_rows->setRows(list());
    m_subscriptions.push_back(
        m_container.listen(scriptsProvider, [this](const AsyncValue<std::vector<Script>>&,
                                                   const AsyncValue<std::vector<Script>>&) {
            m_rows->setRows(list());
            emit scriptsChanged();
        }));
    // The marked row follows this signal, so code that changes m_selected must emit it.
    connect(this, &ScriptsState::selectedChanged, this, [this] {
        m_rows->setSelected(m_selected ? QSet<QString>{QString::number(*m_selected)}
                                       : QSet<QString>{});
    });
}

std::vector<Script> ScriptsState::list() const {
    const auto& value = m_container.read(scriptsProvider);
    return value.data ? *value.data : std::vector<Script>{};
}

// Gives null while the provider has no data. Callers here copy the script before their next
// co_await, since the list may change while they wait.
const Script* ScriptsState::find(int64_t id) const {
    const auto& value = m_container.read(scriptsProvider);
    return value.data ? getScript(*value.data, id) : nullptr;
}

QVariantList ScriptsState::scripts() const {
    QVariantList out;
    for (int row = 0; row < m_rows->count(); ++row) {
        out.push_back(m_rows->get(row));
    }
    return out;
}

void ScriptsState::select(const QString& id) {
    bool ok = false;
    const int64_t value = id.toLongLong(&ok);
    if (!ok) {
        return;
    }
    // Selecting the selected id again clears it: with 5 selected, 5 gives no selection and 7 moves
    // it to 7.
    m_selected = m_selected == value ? std::nullopt : std::optional<int64_t>(value);
    emit selectedChanged();
}

void ScriptsState::clearSelection() {
    if (m_selected) {
        m_selected.reset();
        emit selectedChanged();
    }
}

QString ScriptsState::nameError(const QString& text) const {
    const AppLocalizations& l = currentAppLocalizations();
    if (text.isEmpty()) {
        return l.emptyTip(l.name());
    }
    // A script being edited may keep its own name, which is already in the list.
    const QString former = m_editing ? m_editing->label : QString();
    if (text != former && m_container.notifier(scriptsProvider)->isExits(text)) {
        return l.existsTip(l.name());
    }
    return {};
}

void ScriptsState::openEditor(const QString& id) {
    bool ok = false;
    const int64_t value = id.toLongLong(&ok);
    // An id that is not a number, such as an empty one, opens the template as a new script.
    runUnawaited(openEditorAwaited(ok ? std::optional<int64_t>(value) : std::nullopt));
}

QCoro::Task<void> ScriptsState::openEditorAwaited(std::optional<int64_t> id) {
    QPointer<ScriptsState> self(this);
    std::optional<Script> script;
    if (id) {
        if (const Script* found = find(*id)) {
            script = *found;
        }
    }
    QString text = templateText();
    bool unreadable = false;
    if (script) {
        try {
            auto reading = script->content();
            if (std::optional<QString> content = co_await std::move(reading)) {
                text = *content;
            }
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("A script's file could not be read: ") + errorText(e));
            unreadable = true;
        }
    }
    if (!self) {
        co_return;
    }
    if (unreadable) {
        // Opened as anything else, a save would replace the file the user still has.
        auto telling = globalState().showMessage(currentAppLocalizations().scriptUnreadable());
        co_await std::move(telling);
        co_return;
    }
    // Set only after the read succeeded, so a failed one leaves the earlier editing state alone.
    // An empty m_editing makes saveAwaited() create a new script.
    m_editing = script;
    m_openedText = text;
    emit editorReady(script ? script->label : QString(), text);
}

void ScriptsState::leave(const QString& title, const QString& text) {
    QPointer<ScriptsState> self(this);
    // The values are parameters so that they live in the coroutine's frame. self is tested again
    // after the wait because the object may be gone by then.
    runUnawaited([](QPointer<ScriptsState> self, QString title, QString text) -> QCoro::Task<void> {
        auto leaving = self->leaveAwaited(title, text);
        const bool close = co_await std::move(leaving);
        if (close && self) {
            emit self->closeEditor();
        }
    }(self, title, text));
}

// True lets the editor close: the text is unchanged, the user declined to save, or the save went
// through. A save that stops, for example on a name already taken, gives false and keeps the
// editor open.
QCoro::Task<bool> ScriptsState::leaveAwaited(QString title, QString text) {
    QPointer<ScriptsState> self(this);
    // A changed title alone is no change.
    if (text == m_openedText) {
        co_return true;
    }
    auto asking = confirmed(currentAppLocalizations().saveChanges());
    const bool save = co_await std::move(asking);
    if (!save || !self) {
        co_return true;
    }
    auto saving = saveAwaited(title, text);
    co_return co_await std::move(saving);
}

void ScriptsState::save(const QString& title, const QString& text) {
    QPointer<ScriptsState> self(this);
    runUnawaited([](QPointer<ScriptsState> self, QString title, QString text) -> QCoro::Task<void> {
        auto saving = self->saveAwaited(title, text);
        const bool close = co_await std::move(saving);
        if (close && self) {
            emit self->closeEditor();
        }
    }(self, title, text));
}

QCoro::Task<bool> ScriptsState::saveAwaited(QString title, QString text) {
    QPointer<ScriptsState> self(this);
    const AppLocalizations& l = currentAppLocalizations();
    // For a new script former stays empty, so its name, which cannot be empty by then, is always
    // checked against the list below.
    Script script = m_editing ? *m_editing : Script::create(QString());
    const QString former = m_editing ? m_editing->label : QString();
    script.label = title;
    if (script.label.isEmpty()) {
        auto asking = globalState().showCommonDialog(
            kScriptNameDialog, {{QStringLiteral("scripts"), QVariant::fromValue<QObject*>(this)}});
        const std::optional<QVariant> answer = co_await std::move(asking);
        if (!self || !answer || answer->toString().isEmpty()) {
            co_return false;
        }
        script.label = answer->toString();
    }
    if (script.label != former && m_container.notifier(scriptsProvider)->isExits(script.label)) {
        auto telling = globalState().showMessage(l.existsTip(l.name()));
        co_await std::move(telling);
        co_return false;
    }
    // Only a script whose name passed reaches the file.
    auto writing = script.save(text);
    const Script saved = co_await std::move(writing);
    if (!self) {
        co_return false;
    }
    // The list is updated after the file is written, so an exception from the write leaves the
    // list and the editing state as they were.
    m_container.notifier(scriptsProvider)->put(saved);
    // A second save now updates this script and does not create another, and leaving with the same
    // text asks nothing.
    m_editing = saved;
    m_openedText = text;
    co_return true;
}

void ScriptsState::deleteSelected() {
    runUnawaited(deleteSelectedAwaited());
}

QCoro::Task<void> ScriptsState::deleteSelectedAwaited() {
    QPointer<ScriptsState> self(this);
    if (!m_selected) {
        co_return;
    }
    // Copied before the question, since the selection can change while the dialog is open.
    const int64_t id = *m_selected;
    const AppLocalizations& l = currentAppLocalizations();
    auto asking = confirmed(l.deleteTip(l.script()));
    const bool sure = co_await std::move(asking);
    if (!sure || !self) {
        co_return;
    }
    // Copied before del() takes the script off the list, because its path is needed afterwards.
    std::optional<Script> script;
    if (const Script* found = find(id)) {
        script = *found;
    }
    m_container.notifier(scriptsProvider)->del(id);
    clearSelection();
    if (script) {
        // From here on only locals are used, so no check of self has to follow the wait.
        auto locating = script->path();
        const QString path = co_await std::move(locating);
        co_await FileSystemEntityExt::safeDelete(path);
    }
}

} // namespace app::settings
