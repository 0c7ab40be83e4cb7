/*
 * Brings an opened database file to the current schema version. prepareSchema compares the stamped
 * version with kSchemaVersion, then either creates the whole schema or upgrades the old one, and
 * stamps the result before it commits. The upgrade adds the new tables, renumbers the link orders
 * and rewrites the rules table, where each stored line is parsed into columns. The steps share the
 * caller's transaction, so an exception from one of them undoes the others too.
 */
#include "database/schema_migration.h"

#include "common/log/log.h"
#include "database/converters.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "models/rule.h"

#include <QStringList>

namespace app {

void createSchema(Session& session) {
    // Tables come first because an index can only be created on an existing table. The index
    // statements have no IF NOT EXISTS, so they fail when the index is already there.
    for (const TableDef* table : schemaTables()) {
        session.exec(table->createStatement());
    }
    for (const IndexDef& index : schemaIndexes()) {
        session.exec(index.statement);
    }
}

void prepareSchema(Session& session) {
    // A file that is already current returns here without taking the write lock.
    if (session.userVersion() == kSchemaVersion) {
        return;
    }
    Transaction tx(session);
    // Read again under the write lock: another connection may have done the work meanwhile.
    const int64_t version = session.userVersion();
    if (version == kSchemaVersion) {
        return;
    }
    // The exception leaves through tx, whose destructor ends the transaction before anything was
    // written.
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
    // SQLite keeps user_version in the database file and writes it transactionally, so the stamp
    // and the schema changes take effect together or not at all.
    session.setUserVersion(kSchemaVersion);
    tx.commit();
}

namespace {

// A stored line that the rule parser refuses (too few parts, unbalanced parentheses) must not
// keep the file from opening: the rule keeps the line's text, split only at its first comma, so
// that it prints back as stored and the user can still see and mend it.
Rule keptRule(const QString& line, int64_t id) {
    Rule rule = Rule::init();
    rule.id = id;
    rule.ruleTarget.reset();
    const qsizetype comma = line.indexOf(u',');
    const QString head = (comma < 0 ? line : line.left(comma)).trimmed();
    const std::optional<RuleAction> kind = ruleActionFromValue(head);
    // An unknown head falls back to DOMAIN and the whole line becomes the content. With a known
    // head only the text after the first comma is kept, untrimmed, with any later commas still in
    // it.
    rule.ruleAction = kind.value_or(RuleAction::DOMAIN);
    if (!kind) {
        rule.content = line;
    } else if (comma >= 0) {
        rule.content = line.mid(comma + 1);
    }
    return rule;
}

// Version 1 kept each rule as its line in "value"; version 2 keeps the parsed parts in columns.
void migrateRules(Session& session) {
    QStringList columns;
    {
        // Column 1 of table_info is the column name. The block ends the statement's use before the
        // ALTER TABLE statements run, since SQLite refuses some schema changes while a read is
        // still active.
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
    // SQLite accepts a new NOT NULL column only with a non-null default, which the existing rows
    // take until the UPDATE below fills them.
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
    // All lines are read into memory first, so the SELECT is finished before its table is updated.
    std::vector<Rule> rules;
    {
        auto st = session.prepare("SELECT id, value FROM rules");
        while (st.step()) {
            const QString line = st.columnText(1);
            const int64_t id = st.columnInt(0);
            try {
                rules.push_back(Rule::parse(line, id));
            } catch (const FormatError& e) {
                logWarning(QStringLiteral("Rule %1 kept as stored: %2").arg(id).arg(e.text()));
                rules.push_back(keptRule(line, id));
            }
        }
    }
    for (const Rule& rule : rules) {
        auto st = session.prepare("UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, "
                                  "rule_provider = ?, sub_rule = ?, no_resolve = ?, src = ? WHERE "
                                  "id = ?");
        // An absent part is stored as NULL, while a part that is present but empty stays an empty
        // text.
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
    // The old column can go only now, after every line was read and its parts were written back.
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
