#pragma once

// The custom mode's rules: the list of one profile's rules with their verdicts and selection,
// and the sheet that builds or changes one rule as a draft, with its choice lists and checks.

#include "kit/item_rows_model.h"
#include "models/clash_config.h"
#include "profiles/draft_sheet.h"
#include "profiles/rule_rules.h"

#include <QVariantList>
#include <QVariantMap>

namespace app::profiles {

// The list's check: a SUB-RULE rule names a sub-rule set of the profile, every other rule a rule
// target of it (DIRECT and REJECT in any case are judged before the check is asked).
bool customRuleInvalid(const Rule& rule, const CustomOverwriteDate& data);

// Why the draft cannot be saved, or none: the match value (the rule provider for RULE-SET, the
// content otherwise; MATCH has none) and the destination (the sub-rule for SUB-RULE, the target
// otherwise) must not be empty. Blanks count as text.
std::optional<QString> ruleSaveRefusal(const Rule& draft);

// The rule as stored: a new id for a draft that has none, and MATCH without a content.
Rule ruleToStore(Rule draft);

class CustomRulesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    // The rules in stored order, keyed by id, the selected ones marked. Their delegates read
    // ruleId, ruleAction (the kind's name), matchText, destination and verdict (a
    // RuleRules.Verdict, by the list's check).
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rulesChanged)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)

public:
    explicit CustomRulesState(QObject* parent = nullptr);
    CustomRulesState(ProviderContainer& container, QObject* parent = nullptr);
    ~CustomRulesState() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    kit::ItemRowsModel* model() const { return m_rows; }
    int count() const { return m_rows->count(); }
    QStringList selection() const;
    // The id of the rule at that row, "" outside the list.
    Q_INVOKABLE QString ruleId(int row) const;

    Q_INVOKABLE void toggleSelected(const QString& id);
    // Selects every rule, or clears the selection when it holds them all.
    Q_INVOKABLE void selectAll();
    // Asks deleteMultipTip; on Confirm deletes the selected rules and clears the selection.
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void move(int from, int to);

    QCoro::Task<void> runDeleteSelected();

signals:
    void profileIdChanged();
    void rulesChanged();
    void selectionChanged();

private:
    struct Row {
        Rule rule;
        RuleVerdict verdict = RuleVerdict::Valid;
        bool operator==(const Row&) const = default;
    };
    void rebuild();

    ProviderContainer& m_container;
    std::optional<int64_t> m_id;
    // The selection's key in itemsProvider, made once per page.
    const QString m_selectionKey;
    kit::ItemRows<Row>* m_rows;
    std::vector<Rule> m_list;
    std::vector<ProviderSubscription> m_subscriptions;
};

class RuleSheetState : public app::profiles::DraftSheetState {
    Q_OBJECT
    QML_ELEMENT
    // A RuleRules map of the draft, with hasParams.
    Q_PROPERTY(QVariantMap draft READ draft NOTIFY draftChanged)
    Q_PROPERTY(bool targetValid READ targetValid NOTIFY draftChanged)
    // {name, desc} per kind, in declaration order.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // {name, subtitle} lists: DIRECT and REJECT, the custom groups, the profile's proxies.
    Q_PROPERTY(QVariantList baseTargets READ baseTargets CONSTANT)
    Q_PROPERTY(QVariantList groupTargets READ groupTargets NOTIFY referencesChanged)
    Q_PROPERTY(QVariantList proxyTargets READ proxyTargets NOTIFY referencesChanged)
    Q_PROPERTY(QStringList ruleProviders READ ruleProviders NOTIFY referencesChanged)
    Q_PROPERTY(QStringList subRules READ subRules NOTIFY referencesChanged)

public:
    explicit RuleSheetState(QObject* parent = nullptr);
    RuleSheetState(ProviderContainer& container, QObject* parent = nullptr);

    bool isNew() const override;
    bool changed() const override;
    QVariantMap draft() const;
    bool targetValid() const;
    QVariantList kinds() const;
    QVariantList baseTargets() const;
    QVariantList groupTargets() const;
    QVariantList proxyTargets() const;
    QStringList ruleProviders() const;
    QStringList subRules() const;

    Rule rule() const;

    // kind: the kind's name (DOMAIN_SUFFIX). Nothing else changes.
    Q_INVOKABLE void setKind(const QString& kind);
    Q_INVOKABLE void setContent(const QString& text);
    Q_INVOKABLE void setTarget(const QString& name);
    Q_INVOKABLE void setRuleProvider(const QString& name);
    Q_INVOKABLE void setSubRule(const QString& name);
    Q_INVOKABLE void toggleNoResolve();
    Q_INVOKABLE void toggleSrc();

    bool save() override;
    // Asks deleteTip of rule; on Confirm deletes the stored rule and closes the sheet.
    Q_INVOKABLE void deleteRule();

protected:
    void open() override;

private:
    void change(const std::function<void(Rule&)>& fn);

    Rule m_origin;
};

} // namespace app::profiles
