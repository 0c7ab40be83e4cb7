#pragma once

// The custom mode's proxy groups: the list of one profile's groups, the sheet that edits one
// group as a draft (its form, its members and providers, its icon), and the marks of the member
// pages, which change the draft in batches after a quiet time.

#include "kit/item_rows_model.h"
#include "models/clash_config.h"
#include "profiles/draft_sheet.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace app::profiles {

// The marker of a member row of the form: "invalid" while a name is unknown, "all" while every
// proxy (or provider) is taken, else "count".
QString memberMarker(bool valid, bool includeAll);

// The digit fields: the text read as a number; none when empty or not a number that fits.
std::optional<int64_t> digitsValue(const QString& text);

// What the add page offers: DIRECT and REJECT, the custom groups and the configuration's proxies
// that are neither members of the draft nor the draft itself, each {name, subtitle}. The page
// shows no data when no group and no proxy is left.
struct MemberCandidates {
    QVariantList targets;
    QVariantList groups;
    QVariantList proxies;
};
MemberCandidates memberCandidates(const ProxyGroup& draft, const CustomOverwriteDate& data);

// A list without every name in marked (all occurrences).
QStringList withoutMarked(const QStringList& list, const QStringList& marked);

class CustomGroupsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    // The groups in stored order, keyed by id; their delegates read groupId, name, type (the
    // kind's name), icon ("" when none) and valid.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY groupsChanged)

public:
    explicit CustomGroupsState(QObject* parent = nullptr);
    CustomGroupsState(ProviderContainer& container, QObject* parent = nullptr);

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    kit::ItemRowsModel* model() const { return m_rows; }
    int count() const { return m_rows->count(); }
    // The id of the group of that name, "" when none.
    Q_INVOKABLE QString groupId(const QString& name) const;

    Q_INVOKABLE void move(int from, int to);

signals:
    void profileIdChanged();
    void groupsChanged();

private:
    struct Row {
        ProxyGroup group;
        bool valid = true;
        bool operator==(const Row&) const = default;
    };
    void rebuild();

    ProviderContainer& m_container;
    std::optional<int64_t> m_id;
    kit::ItemRows<Row>* m_rows;
    std::vector<ProviderSubscription> m_subscriptions;
};

class ProxyGroupSheetState : public app::profiles::DraftSheetState {
    Q_OBJECT
    QML_ELEMENT
    // name, type (the kind's name), typeIndex, icon (null when absent), hidden, disableUDP, lazy,
    // filter, excludeFilter, excludeType, expectedStatus, url, maxFailedTimes and interval (digit
    // texts), proxies, use, includeAllProxies, includeAllProviders.
    Q_PROPERTY(QVariantMap draft READ draft NOTIFY draftChanged)
    // "invalid", "all" or "count", for the proxies and the providers rows.
    Q_PROPERTY(QString proxiesMarker READ proxiesMarker NOTIFY draftChanged)
    Q_PROPERTY(QString useMarker READ useMarker NOTIFY draftChanged)
    // {targets, groups, proxies} of the add page; providerCandidates: names.
    Q_PROPERTY(QVariantMap candidates READ candidates NOTIFY draftChanged)
    Q_PROPERTY(QStringList providerCandidates READ providerCandidates NOTIFY draftChanged)
    Q_PROPERTY(QStringList typeNames READ typeNames CONSTANT)

public:
    explicit ProxyGroupSheetState(QObject* parent = nullptr);
    ProxyGroupSheetState(ProviderContainer& container, QObject* parent = nullptr);

    bool isNew() const override;
    bool changed() const override;
    QVariantMap draft() const;
    QString proxiesMarker() const;
    QString useMarker() const;
    QVariantMap candidates() const;
    QStringList providerCandidates() const;
    QStringList typeNames() const;

    // The draft group as it is now.
    ProxyGroup group() const;

    // Text fields: name, filter, excludeFilter, excludeType, expectedStatus, url; stored as
    // typed, "" when cleared.
    Q_INVOKABLE void setText(const QString& field, const QString& text);
    // Digit fields: maxFailedTimes, interval; absent when empty.
    Q_INVOKABLE void setDigits(const QString& field, const QString& text);
    // Switches: hidden, disableUDP, lazy, includeAllProxies, includeAllProviders (absent is off).
    Q_INVOKABLE void toggle(const QString& field);
    Q_INVOKABLE void setType(int index);
    Q_INVOKABLE void setIcon(const QString& icon);
    // field: "proxies" or "use".
    Q_INVOKABLE void moveMember(const QString& field, int from, int to);
    Q_INVOKABLE void removeMembers(const QString& field, const QStringList& names);
    Q_INVOKABLE void appendMembers(const QString& field, const QStringList& names);
    // A member is a rule target of the profile / a provider of its configuration.
    Q_INVOKABLE bool isTargetValid(const QString& name) const;
    Q_INVOKABLE bool isProviderValid(const QString& name) const;
    // A member's subtitle: its type in the configuration, "direct" or "reject", or "".
    Q_INVOKABLE QString memberType(const QString& name) const;

    bool save() override;
    // Asks confirmDeleteProxyGroup; on Confirm deletes the group the sheet opened for (by its
    // stored name) and closes the sheet.
    Q_INVOKABLE void deleteGroup();

protected:
    void open() override;

private:
    void change(const std::function<void(ProxyGroup&)>& fn);

    ProxyGroup m_origin;
};

// The marks of one member page: a press marks a name, and after a quiet time every name marked
// meanwhile leaves the draft (removal) or joins its end in pressing order (addition). Marks left
// when the page goes are applied then.
class MemberMarks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        app::profiles::ProxyGroupSheetState* sheet READ sheet WRITE setSheet NOTIFY configChanged)
    // "proxies" or "use".
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY configChanged)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY configChanged)
    // The add page's section: "targets", "groups", "proxies"; "" for the provider page.
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY configChanged)
    Q_PROPERTY(QStringList pending READ pending NOTIFY pendingChanged)

public:
    explicit MemberMarks(QObject* parent = nullptr);
    ~MemberMarks() override;

    ProxyGroupSheetState* sheet() const { return m_sheet; }
    void setSheet(ProxyGroupSheetState* sheet);
    QString field() const { return m_field; }
    void setField(const QString& field);
    bool adding() const { return m_adding; }
    void setAdding(bool adding);
    QString section() const { return m_section; }
    void setSection(const QString& section);
    QStringList pending() const { return m_pending; }
    QString tag() const;
    std::chrono::milliseconds quiet() const;

    Q_INVOKABLE void mark(const QString& name);
    // A removal animation ended: the quiet time starts again.
    Q_INVOKABLE void settled();
    // Applies the marks now.
    Q_INVOKABLE void apply();

signals:
    void configChanged();
    void pendingChanged();

private:
    void restart();

    QPointer<ProxyGroupSheetState> m_sheet;
    QString m_field = QStringLiteral("proxies");
    bool m_adding = false;
    QString m_section;
    QStringList m_pending;
};

} // namespace app::profiles
