#pragma once

// What the custom group and custom rule sheets share: a draft held in a scope of its own that
// overrides one provider for the sheet, and the way out of the sheet. Back and a tap outside ask
// before a changed draft is dropped; a refused save keeps the sheet.

#include "common/async/debouncer.h"
#include "models/clash_config.h"
#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <memory>

namespace app::profiles {

// The screens' debouncer: the test seam's when set (tests move its clock), else the process-wide
// one.
Debouncer& screenDebouncer();

// A decimal id text, or none.
std::optional<int64_t> idOfText(const QString& text);

class DraftSheetState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    // The stored entry the sheet edits; "" for a new one. Set before the profile id.
    Q_PROPERTY(QString entryId READ entryId WRITE setEntryId NOTIFY profileIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY draftChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY draftChanged)

public:
    DraftSheetState(ProviderContainer& container, QObject* parent);
    ~DraftSheetState() override;

    QString profileId() const { return m_profileId ? QString::number(*m_profileId) : QString(); }
    void setProfileId(const QString& id);
    QString entryId() const { return m_entryId; }
    void setEntryId(const QString& id);
    virtual bool isNew() const = 0;
    // The draft differs from what the sheet opened with.
    virtual bool changed() const = 0;

    // Checks and stores the draft; a refusal is shown and answers false.
    Q_INVOKABLE virtual bool save() = 0;
    // Leaving: when askFirst (a sub-page is open and the user tapped outside) asks
    // confirmExitWindow first; then a changed draft asks dataChangedSave, and Confirm saves.
    // closeRequested() comes unless a question was declined or the save was refused.
    Q_INVOKABLE void requestExit(bool askFirst);

    QCoro::Task<void> runExit(bool askFirst);

signals:
    void profileIdChanged();
    void draftChanged();
    void referencesChanged();
    // The whole sheet is to close.
    void closeRequested();

protected:
    // Makes the sheet's scope and draft once the profile id is known.
    virtual void open() = 0;
    // The names the profile's editors may refer to.
    const CustomOverwriteDate& references() const;

    // The stored entry of the sheet's id, else fresh, becomes the origin and the seed of a scope
    // that overrides provider; the draft is held (it would otherwise go back to its seed) and
    // watched for the sheet's life.
    template <class T, class P>
    void openDraft(const P& provider, const std::vector<T>& stored, T fresh, T& origin) {
        const auto entry = idOfText(m_entryId);
        const auto it = std::find_if(stored.begin(), stored.end(),
                                     [&](const T& e) { return entry && e.id == *entry; });
        origin = it != stored.end() ? *it : std::move(fresh);
        m_scope = std::make_unique<ProviderContainer>(
            std::vector<Override>{provider.overrideWithValue(origin)}, &m_container);
        m_subscriptions.push_back(
            m_scope->listen(provider, [this](const T&, const T&) { emit draftChanged(); }));
    }
    // The draft as it is now; the origin before the sheet opened.
    template <class T, class P>
    T current(const P& provider, const T& origin) const {
        return m_scope ? m_scope->read(provider) : origin;
    }
    // Replaces the draft by a copy that fn changed.
    template <class T, class P>
    void changeDraft(const P& provider, const T& origin, const std::function<void(T&)>& fn) {
        if (!m_scope) {
            return;
        }
        T next = current(provider, origin);
        fn(next);
        m_scope->notifier(provider)->setState(std::move(next));
    }

    ProviderContainer& m_container;
    std::optional<int64_t> m_profileId;
    QString m_entryId;
    std::unique_ptr<ProviderContainer> m_scope;
    std::vector<ProviderSubscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
