#include "database/schema_migration.h"

#include "database/converters.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "models/rule.h"

#include <QStringList>

namespace app {

void createSchema(Session& session) {
    for (const TableDef* table : schemaTables()) {
        session.exec(table->createStatement());
    }
    for (const IndexDef& index : schemaIndexes()) {
        session.exec(index.statement);
    }
}

void prepareSchema(Session& session) {
    if (session.userVersion() == kSchemaVersion) {
        return;
    }
    Transaction tx(session);
    // Read again under the write lock: another connection may have done the work meanwhile.
    const int64_t version = session.userVersion();
    if (version == kSchemaVersion) {
        return;
    }
    if (version > kSchemaVersion) {
        throw StateError(QStringLiteral("The database file has schema version %1, newer than the "
                                        "version %2 this client knows; it was left unchanged")
                             .arg(version)
                             .arg(kSchemaVersion));
    }
    if (version == 0) {
        createSchema(session);
    } else {
        upgradeFromVersion1(session);
    }
    session.setUserVersion(kSchemaVersion);
    tx.commit();
}

namespace {

// Version 1 kept each rule as its line in "value"; version 2 keeps the parsed parts in columns.
void migrateRules(Session& session) {
    QStringList columns;
    {
        auto st = session.prepare("PRAGMA table_info(rules)");
        while (st.step()) {
            columns << st.columnText(1);
        }
    }
    if (columns.isEmpty()) {
        session.exec(tableDef(TableId::rules).createStatement());
        return;
    }
    if (columns.contains(QStringLiteral("rule_action"))) {
        return;
    }
    for (const char* statement : {
             "ALTER TABLE rules ADD COLUMN rule_action TEXT NOT NULL DEFAULT \"\"",
             "ALTER TABLE rules ADD COLUMN content TEXT",
             "ALTER TABLE rules ADD COLUMN rule_target TEXT",
             "ALTER TABLE rules ADD COLUMN rule_provider TEXT",
             "ALTER TABLE rules ADD COLUMN sub_rule TEXT",
             "ALTER TABLE rules ADD COLUMN no_resolve INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE rules ADD COLUMN src INTEGER NOT NULL DEFAULT 0",
         }) {
        session.exec(statement);
    }
    std::vector<Rule> rules;
    {
        auto st = session.prepare("SELECT id, value FROM rules");
        while (st.step()) {
            rules.push_back(Rule::parse(st.columnText(1), st.columnInt(0)));
        }
    }
    for (const Rule& rule : rules) {
        auto st = session.prepare("UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, "
                                  "rule_provider = ?, sub_rule = ?, no_resolve = ?, src = ? WHERE "
                                  "id = ?");
        const auto text = [](const std::optional<QString>& v) {
            return v ? SqlValue(*v) : SqlValue();
        };
        st.bind(1, sql::enumToSql(rule.ruleAction))
            .bind(2, text(rule.content))
            .bind(3, text(rule.ruleTarget))
            .bind(4, text(rule.ruleProvider))
            .bind(5, text(rule.subRule))
            .bindInt(6, rule.noResolve ? 1 : 0)
            .bindInt(7, rule.src ? 1 : 0)
            .bindInt(8, rule.id);
        st.run();
    }
    session.exec("ALTER TABLE rules DROP COLUMN value");
    session.exec(indexDef(IndexId::idxRuleTarget).statement);
}

} // namespace

void upgradeFromVersion1(Session& session) {
    session.exec(tableDef(TableId::proxyGroups).createStatement());
    session.exec(tableDef(TableId::iconRecords).createStatement());
    RulesDao::resetOrders(session);
    migrateRules(session);
}

} // namespace app
