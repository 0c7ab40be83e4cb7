#pragma once

// The overwrite page of one profile: its overwrite type, and what each mode's editor shows and
// changes: the standard mode's added rules (with their selection) and the global rules switched
// off for the profile, the script chosen, and the custom mode's counts with the quick fill. Rules
// cross to QML as RuleRules maps. When the page goes, the current profile is applied again.

#include "models/profile.h"
#include "models/rule.h"
#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <memory>

namespace app::profiles {

// Whether the quick-fill banner shows: a known count of 0 where the configuration has data.
// A count of -1 (not known yet) never shows it.
bool quickFillOffered(int64_t groupsCount, int64_t rulesCount, bool configHasGroups,
                      bool configHasRules);

class OverwriteState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    // 0 standard, 1 script, 2 custom.
    Q_PROPERTY(int overwriteType READ overwriteType NOTIFY overwriteTypeChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY overwriteTypeChanged)
    Q_PROPERTY(QVariantList addedRules READ addedRules NOTIFY addedRulesChanged)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)
    // {rule, enabled} per global rule.
    Q_PROPERTY(QVariantList globalRules READ globalRules NOTIFY globalRulesChanged)
    // {id, label, chosen} per script.
    Q_PROPERTY(QVariantList scripts READ scripts NOTIFY scriptsChanged)
    Q_PROPERTY(int groupsCount READ groupsCount NOTIFY countsChanged)
    Q_PROPERTY(int rulesCount READ rulesCount NOTIFY countsChanged)
    Q_PROPERTY(bool quickFillShown READ quickFillShown NOTIFY countsChanged)
    // What an added rule of this profile may lead to: DIRECT, REJECT, every proxy of the parsed
    // profile, every custom group, then MATCH.
    Q_PROPERTY(QStringList ruleTargets READ ruleTargets NOTIFY ruleTargetsChanged)
    // The scripts page where this build has it; empty otherwise.
    Q_PROPERTY(QUrl scriptsPage READ scriptsPage CONSTANT)

public:
    explicit OverwriteState(QObject* parent = nullptr);
    OverwriteState(ProviderContainer& container, QObject* parent = nullptr);
    ~OverwriteState() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int overwriteType() const;
    bool exists() const;
    QVariantList addedRules() const { return m_addedRules; }
    QStringList selection() const { return m_selection; }
    QVariantList globalRules() const { return m_globalRules; }
    QVariantList scripts() const { return m_scripts; }
    int groupsCount() const { return int(m_groupsCount); }
    int rulesCount() const { return int(m_rulesCount); }
    bool quickFillShown() const;
    QStringList ruleTargets() const;
    QUrl scriptsPage() const;

    // Writes only the type; every mode's data stays.
    Q_INVOKABLE void setOverwriteType(int type);
    // Chooses the script, or clears the choice when it is the chosen one.
    Q_INVOKABLE void chooseScript(const QString& id);
    Q_INVOKABLE void putAddedRule(const QVariantMap& rule);
    Q_INVOKABLE void moveAddedRule(int from, int to);
    Q_INVOKABLE void toggleSelected(const QString& id);
    // Selects every rule, or clears the selection when it already holds them all.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // Asks first; deletes the selected rules on Confirm and clears the selection.
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void setGlobalRuleEnabled(const QString& id, bool enabled);
    // Asks first; fills the custom groups and rules from the configuration in one batch.
    Q_INVOKABLE void quickFill();

    QCoro::Task<void> runQuickFill(bool ask);

signals:
    void profileIdChanged();
    void overwriteTypeChanged();
    void addedRulesChanged();
    void selectionChanged();
    void globalRulesChanged();
    void scriptsChanged();
    void countsChanged();
    void ruleTargetsChanged();

private:
    void subscribe();
    void onAddedRules();
    void onGlobalRules();
    void onScripts();
    void onCounts();
    void onConfig();

    ProviderContainer& m_container;
    std::optional<int64_t> m_id;
    QVariantList m_addedRules;
    std::vector<Rule> m_addedRuleList;
    QStringList m_selection;
    QVariantList m_globalRules;
    QVariantList m_scripts;
    int64_t m_groupsCount = -1;
    int64_t m_rulesCount = -1;
    bool m_configHasGroups = false;
    bool m_configHasRules = false;
    std::vector<ProviderSubscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
