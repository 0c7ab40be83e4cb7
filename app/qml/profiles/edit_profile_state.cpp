/*
 * Backs the editing of one profile, from loading it to storing the changed fields and content.
 * setProfileId copies the stored profile and reads its file's size and date; an upload or an
 * edited text then becomes the pending content through setPending. Saving checks the form and
 * takes one of three ways: write the pending content, download from a changed url, or only store
 * the fields. Work that waits may outlast the object, so it holds m_alive or a QPointer and looks
 * at it before touching members again.
 */
#include "profiles/edit_profile_state.h"

#include "common/async/future.h"
#include "common/storage/secure_file.h"
#include "controller/global_state.h"
#include "kit/editor_services.h"
#include "kit/file_dialogs.h"
#include "l10n/l10n.h"
#include "l10n/time_ago.h"
#include "models/services.h"
#include "profiles/profiles_commands.h"
#include "profiles/profiles_support.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace app::profiles {

// The url and the interval are looked at only for a url profile, and the interval only with auto
// update on. With both, "" and "abc" get different messages and "90" gets none.
QVariantMap validateProfileForm(const ProfileForm& form, bool urlProfile) {
    const AppLocalizations& l = currentAppLocalizations();
    QVariantMap errors;
    if (form.name.isEmpty()) {
        errors.insert(QStringLiteral("name"), l.profileNameNullValidationDesc());
    }
    if (!urlProfile) {
        return errors;
    }
    if (form.url.isEmpty()) {
        errors.insert(QStringLiteral("url"), l.profileUrlNullValidationDesc());
    } else if (!isProfileUrl(form.url)) {
        errors.insert(QStringLiteral("url"), l.profileUrlInvalidValidationDesc());
    }
    if (form.autoUpdate) {
        bool ok = false;
        form.interval.toLongLong(&ok);
        // The empty text fails the conversion too, so it is tested first to get its own message.
        if (form.interval.isEmpty()) {
            errors.insert(QStringLiteral("interval"),
                          l.profileAutoUpdateIntervalNullValidationDesc());
        } else if (!ok) {
            errors.insert(QStringLiteral("interval"),
                          l.profileAutoUpdateIntervalInvalidValidationDesc());
        }
    }
    return errors;
}

Profile applyProfileForm(const Profile& stored, const ProfileForm& form) {
    Profile next = stored;
    next.label = form.name;
    next.url = form.url;
    next.autoUpdate = form.autoUpdate;
    bool ok = false;
    const qint64 minutes = form.interval.toLongLong(&ok);
    // Text that is no number or is negative keeps the stored duration: "90" sets 90 minutes, ""
    // and "-5" change nothing.
    if (ok && minutes >= 0) {
        next.autoUpdateDuration = std::chrono::minutes(minutes);
    }
    return next;
}

EditProfileState::EditProfileState(QObject* parent)
    : EditProfileState(qmlContainer(), parent) {}

EditProfileState::EditProfileState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

// The flag is shared with the running coroutines, which keep it alive through their own copies and
// can read it after this object is gone.
EditProfileState::~EditProfileState() {
    *m_alive = false;
    // Whatever changed while the sheet was open takes effect now (an unchanged configuration
    // stops at the comparison with the last applied one).
    if (m_profile) {
        applyCurrentProfileOnLeaving();
    }
}

void EditProfileState::setProfileId(const QString& id) {
    bool ok = false;
    const int64_t key = id.toLongLong(&ok);
    if (!ok || (m_profile && m_profile->id == key)) {
        return;
    }
    const Profile* found = getProfile(m_container.read(profilesStateProvider).profiles, key);
    // An unknown id leaves m_profile as it was; while it is empty the getters answer empty values,
    // runSave() stores nothing and the destructor applies nothing.
    if (!found) {
        return;
    }
    m_profile = *found;
    emit profileChanged();
    runUnawaited(readFileInfo());
}

QString EditProfileState::interval() const {
    return m_profile ? intervalMinutesText(m_profile->autoUpdateDuration) : QString();
}

QString EditProfileState::fileDesc() const {
    return m_fileInfo ? m_fileInfo->getDesc(currentTimeAgoTexts()) : QString();
}

QCoro::Task<void> EditProfileState::readFileInfo() {
    const std::shared_ptr<bool> alive = m_alive;
    auto finding = m_profile->getFile(false);
    const QString path = co_await std::move(finding);
    const QFileInfo file(path);
    // The flag is read before any member is touched. A missing file is no error and leaves the
    // sheet without file information.
    if (!*alive || !file.exists()) {
        co_return;
    }
    m_fileInfo = FileInfo{file.size(), file.lastModified()};
    emit fileInfoChanged();
}

void EditProfileState::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

void EditProfileState::setPending(QByteArray bytes) {
    const qint64 size = bytes.size();
    m_pending = std::move(bytes);
    emit pendingChanged();
    if (m_fileInfo) {
        m_fileInfo = FileInfo{size, QDateTime::currentDateTime()};
        emit fileInfoChanged();
    }
}

QVariantMap EditProfileState::validate(const QString& name, const QString& url, bool autoUpdate,
                                       const QString& interval) const {
    return validateProfileForm({name, url, autoUpdate, interval}, isUrl());
}

QVariantMap EditProfileState::save(const QString& name, const QString& url, bool autoUpdate,
                                   const QString& interval) {
    const ProfileForm form{name, url, autoUpdate, interval};
    // check() stands first, so the messages are renewed even when a running save stops a second
    // one.
    if (check(form) && m_profile && !m_busy) {
        QPointer<EditProfileState> self(this);
        // self and form are parameters because a coroutine copies those into its frame, while
        // captures would die with the temporary lambda at the end of this statement.
        runUnawaited([](QPointer<EditProfileState> self, ProfileForm form) -> QCoro::Task<void> {
            auto saving = self->runSave(std::move(form));
            const bool saved = co_await std::move(saving);
            if (saved && self) {
                emit self->closeRequested();
            }
        }(self, form));
    }
    return m_errors;
}

bool EditProfileState::check(const ProfileForm& form) {
    QVariantMap errors = validateProfileForm(form, isUrl());
    if (errors != m_errors) {
        m_errors = std::move(errors);
        emit errorsChanged();
    }
    return m_errors.isEmpty();
}

// Answers whether the sheet may close, which is not the same as stored: a profile deleted
// meanwhile and a download still to start also give true.
QCoro::Task<bool> EditProfileState::runSave(ProfileForm form) {
    if (!m_profile) {
        co_return false;
    }
    const std::shared_ptr<bool> alive = m_alive;
    // The profile as stored now: a sync or a rename elsewhere is kept, a deleted one stays gone.
    const Profile* stored =
        getProfile(m_container.read(profilesStateProvider).profiles, m_profile->id);
    if (!stored) {
        co_return true;
    }
    Profile next = applyProfileForm(*stored, form);
    if (!m_pending) {
        if (next.url != stored->url) {
            // The sheet closes at once; the download starts a moment later and its failure is a
            // notification, the new fields staying stored.
            auto later = profilesTiming().later;
            // The closure owns a copy of the profile and does not use this, since the sheet may be
            // gone when the 300 ms are over. putProfile is not called on this way; the new fields
            // go along in the profile given to updateProfile.
            auto start = [next] {
                runUnawaited([](Profile profile) -> QCoro::Task<void> {
                    auto update = [profile]() -> QCoro::Task<void> {
                        auto updating = profilesCommands().updateProfile(profile, false);
                        co_await std::move(updating);
                    };
                    auto run = globalState().safeRun(update);
                    co_await std::move(run);
                }(next));
            };
            if (later) {
                later(300, start);
            } else {
                QTimer::singleShot(300, start);
            }
        } else {
            // putProfile has nothing to wait for; the coroutine only gives it the form safeRun
            // takes, whose result then decides whether the sheet closes.
            auto put = [next]() -> QCoro::Task<void> {
                profilesCommands().putProfile(next);
                co_return;
            };
            auto run = globalState().safeRun(put);
            co_return co_await std::move(run);
        }
        co_return true;
    }
    if (!next.url.isEmpty() && next.autoUpdate) {
        auto ask = globalState().showMessage(currentAppLocalizations().profileHasUpdate());
        const std::optional<bool> answer = co_await std::move(ask);
        // Confirm turns auto update off in the profile about to be saved. Any other answer leaves
        // it on, and neither answer stops the save.
        if (answer == true) {
            next.autoUpdate = false;
        }
        if (!*alive) {
            co_return false;
        }
    }
    setBusy(true);
    // A copy for the closure, because the writing may outlast this object and its m_pending.
    const QByteArray bytes = *m_pending;
    auto store = [next, bytes]() -> QCoro::Task<void> {
        // The file comes first and the profile answered by saveFile is the one stored, so a write
        // that throws leaves the stored profile as it was.
        auto writing = next.saveFile(bytes);
        const Profile written = co_await std::move(writing);
        profilesCommands().putProfile(written);
    };
    auto run =
        globalState().safeRun(store, {.silence = false, .title = currentAppLocalizations().tip()});
    const bool stored_ = co_await std::move(run);
    if (*alive) {
        setBusy(false);
    }
    co_return stored_;
}

void EditProfileState::back(const QString& name, const QString& url, bool autoUpdate,
                            const QString& interval) {
    // The question depends on pending content alone; edited fields do not raise it.
    if (!m_pending) {
        emit closeRequested();
        return;
    }
    QPointer<EditProfileState> self(this);
    runUnawaited([](QPointer<EditProfileState> self, ProfileForm form) -> QCoro::Task<void> {
        auto ask = globalState().showMessage(currentAppLocalizations().fileIsUpdate());
        const std::optional<bool> answer = co_await std::move(ask);
        if (!self) {
            co_return;
        }
        // No answer counts as no: the sheet closes and the pending content is not written.
        if (answer != true) {
            emit self->closeRequested();
            co_return;
        }
        // A refused field says so under it; the sheet stays with its content.
        if (!self->check(form)) {
            co_return;
        }
        auto saving = self->runSave(std::move(form));
        const bool saved = co_await std::move(saving);
        if (saved && self) {
            emit self->closeRequested();
        }
    }(self, ProfileForm{name, url, autoUpdate, interval}));
}

void EditProfileState::openEditor() {
    QPointer<EditProfileState> self(this);
    runUnawaited([](QPointer<EditProfileState> self) -> QCoro::Task<void> {
        auto opening = self->runOpenEditor();
        const std::optional<QString> text = co_await std::move(opening);
        if (self && text) {
            emit self->editorText(*text);
        }
    }(self));
}

// Answers the cached text at once, or the file's text after reading it. A missing file gives an
// empty text, which still opens the editor, while a failed read or no profile gives nullopt, on
// which openEditor() emits no signal.
QCoro::Task<std::optional<QString>> EditProfileState::runOpenEditor() {
    // A copy: GCC 12 moves from a member named in co_return.
    if (m_cachedText || !m_profile) {
        const std::optional<QString> cached = m_cachedText;
        co_return cached;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const Profile profile = *m_profile;
    auto read = [profile]() -> QCoro::Task<QString> {
        auto finding = profile.getFile(false);
        const QString path = co_await std::move(finding);
        if (!QFileInfo::exists(path)) {
            co_return QString();
        }
        auto reading = modelServices().secureFileStore().readPath(path);
        const QByteArray bytes = co_await std::move(reading);
        co_return QString::fromUtf8(bytes);
    };
    auto run = globalState().safeRun(read);
    const std::optional<QString> text = co_await std::move(run);
    if (!*alive || !text) {
        co_return std::nullopt;
    }
    // Kept even when empty, so the next opening does not read the file again and editorUnchanged()
    // has a text to compare with.
    m_cachedText = *text;
    co_return text;
}

void EditProfileState::checkEditorText(const QString& text) {
    QPointer<EditProfileState> self(this);
    runUnawaited([](QPointer<EditProfileState> self, QString text) -> QCoro::Task<void> {
        auto check = [text]() -> QCoro::Task<QString> {
            const auto& validate = modelServices().validateConfig;
            if (!validate) {
                co_return QString();
            }
            auto validating = validate(text);
            co_return co_await std::move(validating);
        };
        auto run = globalState().safeRun(check, {.silence = false});
        const std::optional<QString> verdict = co_await std::move(run);
        if (verdict && !verdict->isEmpty()) {
            auto shown = globalState().showMessage(*verdict, {.cancelable = false});
            co_await std::move(shown);
            co_return;
        }
        // Valid, or the check itself failed (already shown): the sheet checks again on Save.
        if (self) {
            emit self->editorDone(text);
        }
    }(self, text));
}

bool EditProfileState::editorUnchanged(const QString& text) const {
    // Before a text is cached, only an empty one counts as unchanged.
    return text == m_cachedText.value_or(QString());
}

void EditProfileState::takeEditorText(const QString& text) {
    // The cached text and the pending bytes are set together, so editorUnchanged() answers true
    // for this text from now on and Save writes it.
    m_cachedText = text;
    setPending(text.toUtf8());
}

void EditProfileState::upload() {
    runUnawaited(runUpload());
}

QCoro::Task<void> EditProfileState::runUpload() {
    const std::shared_ptr<bool> alive = m_alive;
    auto pick = []() -> QCoro::Task<std::optional<QByteArray>> {
        auto picking = kit::fileDialogs().pickFile();
        const std::optional<QString> path = co_await std::move(picking);
        if (!path) {
            co_return std::nullopt;
        }
        // Refused unread above 16 MiB, and when it is not UTF-8 text, as the editor's imports.
        co_return kit::readEditorImportFile(*path).toUtf8();
    };
    auto run = globalState().safeRun(pick);
    // Two layers: the outer is empty when the picking or reading failed, the inner when no file
    // was chosen. Pending content is replaced only when both hold a value, so a cancelled choice
    // keeps earlier content.
    const std::optional<std::optional<QByteArray>> bytes = co_await std::move(run);
    // The cached text stays: a later Edit starts from the last edited text or the stored file.
    if (*alive && bytes && *bytes) {
        setPending(**bytes);
    }
}

} // namespace app::profiles
