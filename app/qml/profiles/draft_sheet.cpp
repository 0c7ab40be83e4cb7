/*
 * Base behaviour of a sheet that edits one entry of a profile as a draft. The entry id has to be
 * set first, because the first valid profile id calls the subclass's open() and fixes both ids.
 * From then on, changes of the profile's custom overwrite data or configuration are passed on as
 * draftChanged and referencesChanged. Leaving is a coroutine that puts its questions one after the
 * other and ends in closeRequested.
 */
#include "profiles/draft_sheet.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "profiles/profiles_support.h"
#include "providers/state/custom_overwrite_state.h"
#include "providers/state/profile_state.h"

#include <QPointer>

namespace app::profiles {

Debouncer& screenDebouncer() {
    Debouncer* replaced = profilesTiming().debouncer;
    return replaced ? *replaced : debouncer();
}

std::optional<int64_t> idOfText(const QString& text) {
    bool ok = false;
    // Text that is empty or not wholly a number gives none: "12" gives 12, "12a" nothing, and ""
    // makes openDraft() take its fresh entry.
    const int64_t id = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(id) : std::nullopt;
}

DraftSheetState::DraftSheetState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

DraftSheetState::~DraftSheetState() {
    *m_alive = false;
    // The scope's listeners go before the scope.
    m_subscriptions.clear();
}

void DraftSheetState::setProfileId(const QString& id) {
    const auto key = idOfText(id);
    if (!key || m_profileId) {
        return;
    }
    m_profileId = key;
    open();
    // Markers and choices follow the profile's configuration and custom groups.
    m_subscriptions.push_back(
        m_container.listen(customOverwriteDateProvider(*key),
                           [this](const CustomOverwriteDate&, const CustomOverwriteDate&) {
                               emit draftChanged();
                               emit referencesChanged();
                           }));
    using Config = AsyncValue<ClashConfig>;
    m_subscriptions.push_back(
        m_container.listen(clashConfigProvider(*key), [this](const Config&, const Config&) {
            emit draftChanged();
            emit referencesChanged();
        }));
    emit profileIdChanged();
    emit draftChanged();
    emit referencesChanged();
}

const CustomOverwriteDate& DraftSheetState::references() const {
    // Static, because the caller gets a reference that must outlive this call.
    static const CustomOverwriteDate none;
    return m_profileId ? m_container.read(customOverwriteDateProvider(*m_profileId)) : none;
}

void DraftSheetState::setEntryId(const QString& id) {
    if (m_profileId) {
        return; // the sheet's entry is fixed once it has opened
    }
    m_entryId = id;
}

void DraftSheetState::requestExit(bool askFirst) {
    runUnawaited(runExit(askFirst));
}

QCoro::Task<void> DraftSheetState::runExit(bool askFirst) {
    QPointer<DraftSheetState> self(this);
    const AppLocalizations& l = currentAppLocalizations();
    if (askFirst) {
        auto asking = globalState().showMessage(l.confirmExitWindow());
        const std::optional<bool> sure = co_await std::move(asking);
        // No answer counts as a refusal, and self is null when the sheet was destroyed while the
        // question was open.
        if (sure != true || !self) {
            co_return;
        }
    }
    if (self->changed()) {
        auto asking = globalState().showMessage(l.dataChangedSave());
        const std::optional<bool> answer = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        // Only a confirmed question saves. An answer of false or none skips save() and still
        // closes, leaving the draft unstored.
        if (answer == true && !self->save()) {
            co_return;
        }
    }
    emit self->closeRequested();
}

} // namespace app::profiles
