/*
 * Turns an old settings document into current records and edits the same document into the new
 * config map. Record counts are checked first, before any file is written; then scripts, global
 * rules and profiles are converted in that order, since a profile refers to scripts and rules by
 * old ids that must already have new ones. One IdMap carries those references through all the
 * steps, and one WriteBudget covers both script and profile files. Sections are added under their
 * new names while the old keys stay in the document.
 */
#include "core/migration/old_config_migration.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/base/snowflake.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "platform/file_system.h"

#include <QDateTime>
#include <QRegularExpression>
#include <map>
#include <set>

namespace app {

namespace {

// Gives each old text id one new number for the whole conversion. take() creates the number on
// first sight and repeats it afterwards; find() only looks up, so a reference to an unknown record
// yields none instead of an id that belongs to nothing. Scripts, rules and profiles share the one
// map.
class IdMap {
public:
    int64_t take(const std::string& oldId) {
        const auto [it, added] = m_ids.try_emplace(oldId, 0);
        if (added) {
            it->second = snowflake().id();
        }
        return it->second;
    }
    std::optional<int64_t> find(const std::string& oldId) const {
        const auto it = m_ids.find(oldId);
        return it == m_ids.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, int64_t> m_ids;
};

const std::string& textField(const Json& item, const char* key) {
    // The order matters: a const lookup with [] needs an object that holds the key, so both are
    // tested before the value is touched. The reference returned points into the item and lasts
    // only while that value is unchanged.
    if (!item.is_object() || !item.contains(key) || !item[key].is_string()) {
        throw FormatError(QStringLiteral("old settings: \"%1\" is not a text").arg(key));
    }
    return item[key].get_ref<const std::string&>();
}

QString valueOrEmpty(const Json& item) {
    if (!item.contains("value") || item["value"].is_null()) {
        return {};
    }
    return toQ(textField(item, "value"));
}

const Json& listField(const Json& map, const char* key) {
    // Static, so that a missing or null list can be returned by reference like a real one. Other
    // values that are not arrays are an error rather than an empty list.
    static const Json empty = Json::array();
    if (!map.is_object() || !map.contains(key) || map[key].is_null()) {
        return empty;
    }
    if (!map[key].is_array()) {
        throw FormatError(QStringLiteral("old settings: \"%1\" is not a list").arg(key));
    }
    return map[key];
}

// An old id names a file only when it is a plain name: nothing that could reach another folder.
bool isPlainName(const std::string& id) {
    // The first character may not be a dot, so ".." and ".x" fail while "a.b" passes; a slash is
    // in neither set.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return plain.match(toQ(id)).hasMatch();
}

// What the conversion may still write; refused beyond.
class WriteBudget {
public:
    explicit WriteBudget(int64_t bytes)
        : m_left(bytes) {}
    // To be called before the write it pays for. With a limit of 100, spending 60 leaves 40 and a
    // further 40 is still accepted, but a further 50 would make it -10 and throws.
    void spend(int64_t bytes) {
        m_left -= bytes;
        if (m_left < 0) {
            throw FormatError("old settings: the conversion would write more than its limit");
        }
    }

private:
    int64_t m_left;
};

// Copies the old profile file when there is one; a missing source creates nothing.
void copyProfileFile(const QString& from, const QString& to, WriteBudget& budget) {
    if (platform::entryKind(from) != platform::EntryKind::file) {
        logWarning(QStringLiteral("old profile file missing, not copied"));
        return;
    }
    // Charged from the file's length before reading, so a file beyond the limit is refused without
    // being loaded.
    budget.spend(platform::fileLength(from).value_or(0));
    const QByteArray bytes = platform::readFile(from);
    platform::createDirectories(to.left(to.lastIndexOf(QLatin1Char('/'))));
    platform::replaceFile(to, bytes);
}

} // namespace

// The id goes into the path as it stands, so an old id has to pass isPlainName() first.
QString oldProfilePath(const QString& root, const QString& id) {
    return root + QStringLiteral("/profiles/") + id + QStringLiteral(".yaml");
}

QString oldScriptPath(const QString& root, const QString& id) {
    return root + QStringLiteral("/scripts/") + id + QStringLiteral(".js");
}

namespace {

// Refuses old settings with more records of a kind than a real installation has.
void checkOldRecordCounts(const Json& m) {
    const auto check = [](size_t count, const char* kind) {
        // Exactly kMaxOldRecords still passes.
        if (count > kMaxOldRecords) {
            throw FormatError(
                QStringLiteral("old settings: more than %1 %2").arg(kMaxOldRecords).arg(kind));
        }
    };
    size_t scripts = listField(m, "scripts").size();
    if (m.contains("scriptProps") && m["scriptProps"].is_object()) {
        // Both script lists count, although the conversion reads only one of them: 6,000 in
        // "scripts" and 5,000 in "scriptProps" make 11,000 and are refused.
        scripts += listField(m["scriptProps"], "scripts").size();
    }
    check(scripts, "scripts");
    const Json& profiles = listField(m, "profiles");
    check(profiles.size(), "profiles");
    size_t rules = listField(m, "rules").size();
    for (const Json& profile : profiles) {
        if (profile.is_object() && profile.contains("overwrite") &&
            profile["overwrite"].is_object() &&
            profile["overwrite"].contains("standardOverwrite") &&
            profile["overwrite"]["standardOverwrite"].is_object()) {
            const Json& standard = profile["overwrite"]["standardOverwrite"];
            // Rules are summed over the global list and the added and disabled lists of every
            // profile, so many profiles with small lists can reach the limit together.
            rules += listField(standard, "addedRules").size();
            rules += listField(standard, "disabledRuleIds").size();
        }
    }
    check(rules, "rules");
}

} // namespace

MigrationData oldToNow(Json m, const QString& sourceRoot, const QString& targetRoot,
                       int64_t maxWrittenBytes) {
    if (!m.is_object()) {
        throw FormatError("old settings are not a map");
    }
    checkOldRecordCounts(m);
    IdMap ids;
    MigrationData out;
    WriteBudget budget(maxWrittenBytes);
    // Records that share an old id share the new one, and its file: copied once.
    std::set<int64_t> copied;

    // 1. Access control moves into the VPN settings.
    if (m.contains("accessControl") && m["accessControl"].is_object()) {
        // The separate on/off flag becomes part of the section, null when the old settings lack
        // it, before the section is copied into the VPN settings.
        m["accessControl"]["enable"] = m.value("isAccessControl", Json());
        if (m.contains("vpnProps") && m["vpnProps"].is_object()) {
            m["vpnProps"]["accessControl"] = m["accessControl"];
        }
    }
    if (m.contains("vpnProps") && m["vpnProps"].is_object()) {
        Json& vpn = m["vpnProps"];
        // Runs even without a top-level "accessControl": the VPN settings may already hold their
        // own, and null is stored when they do not.
        vpn["accessControlProps"] = vpn.value("accessControl", Json());
    }
    // 2 to 4. Sections under their current names.
    m["davProps"] = m.value("dav", Json());
    Json appSetting =
        m.contains("appSetting") && m["appSetting"].is_object() ? m["appSetting"] : Json::object();
    appSetting["restoreStrategy"] = appSetting.value("recoveryStrategy", Json());
    m["appSettingProps"] = std::move(appSetting);
    m["proxiesStyleProps"] = m.value("proxiesStyle", Json());

    // 5. Scripts.
    const Json* scripts = &listField(m, "scripts");
    // The nested list is a fallback, read only when the top-level one is missing, null or empty.
    if (scripts->empty() && m.contains("scriptProps") && m["scriptProps"].is_object()) {
        scripts = &listField(m["scriptProps"], "scripts");
    }
    for (const auto& item : *scripts) {
        // A script lacking one of these fields is skipped, but a field that is present and not a
        // text makes textField() throw and ends the conversion.
        if (!item.is_object() || !item.contains("id") || !item.contains("content") ||
            !item.contains("label")) {
            continue;
        }
        const int64_t id = ids.take(textField(item, "id"));
        const QString path = oldScriptPath(targetRoot, QString::number(id));
        const QByteArray content = toQ(textField(item, "content")).toUtf8();
        // Counts the UTF-8 bytes that will be written, not the characters of the text.
        budget.spend(content.size());
        platform::createDirectories(targetRoot + QStringLiteral("/scripts"));
        platform::replaceFile(path, content);
        Script script;
        script.id = id;
        script.label = toQ(textField(item, "label"));
        script.lastUpdateTime = QDateTime::currentDateTime();
        out.scripts.push_back(std::move(script));
    }

    // 6. Global rules.
    std::vector<Rule> addedRules;
    if (m.contains("rules")) {
        // Called only for its check that this is a list or null; the loop needs the mutable value,
        // and a null simply gives no rounds.
        listField(m, "rules");
        for (auto& item : m["rules"]) {
            const int64_t id = ids.take(textField(item, "id"));
            const QString value = valueOrEmpty(item);
            item["id"] = id;
            out.rules.push_back(Rule::parse(value, id));
            // The first field is the profile; none there makes the rule a global one.
            out.links.push_back(ProfileRuleLink{std::nullopt, id, std::nullopt, std::nullopt});
        }
    }

    // 7. Profiles.
    if (m.contains("profiles")) {
        listField(m, "profiles");
        Json kept = Json::array();
        // Each profile is a copy that is edited and then moved into `kept`, so entries without an
        // id drop out of the config map as well as out of the records.
        for (Json profile : m["profiles"]) {
            if (!profile.is_object() || !profile.contains("id")) {
                continue;
            }
            // Copied, not held by reference: the text it comes from is replaced by the number two
            // lines further on, and the old name is still needed for the file.
            const std::string oldId = textField(profile, "id");
            const int64_t id = ids.take(oldId);
            profile["id"] = id;
            if (profile.contains("overwrite") && profile["overwrite"].is_object()) {
                // A copy: writing the profile below may move its entries.
                const Json overwrite = profile["overwrite"];
                if (overwrite.contains("standardOverwrite") &&
                    overwrite["standardOverwrite"].is_object()) {
                    const Json& standard = overwrite["standardOverwrite"];
                    for (const auto& item : listField(standard, "addedRules")) {
                        const int64_t ruleId = ids.take(textField(item, "id"));
                        addedRules.push_back(Rule::parse(valueOrEmpty(item), ruleId));
                        out.links.push_back(
                            ProfileRuleLink{id, ruleId, RuleScene::added, std::nullopt});
                    }
                    for (const auto& disabled : listField(standard, "disabledRuleIds")) {
                        if (!disabled.is_string()) {
                            continue;
                        }
                        // Looked up, not created. If "r1" became 501 and "x" is unknown, the list
                        // ["r1", "x"] yields one disabled link to 501. Rules known here are the
                        // global ones and those added by this profile or an earlier one.
                        if (const auto ruleId = ids.find(disabled.get<std::string>())) {
                            out.links.push_back(
                                ProfileRuleLink{id, *ruleId, RuleScene::disabled, std::nullopt});
                        }
                    }
                }
                if (overwrite.contains("scriptOverwrite") &&
                    overwrite["scriptOverwrite"].is_object()) {
                    const Json& script = overwrite["scriptOverwrite"];
                    std::optional<int64_t> scriptId;
                    if (script.contains("scriptId") && script["scriptId"].is_string()) {
                        scriptId = ids.find(script["scriptId"].get<std::string>());
                    }
                    // An unresolved script is written as null, so the profile does not keep
                    // pointing at an old id.
                    profile["scriptId"] = scriptId ? Json(*scriptId) : Json();
                }
                profile["overwriteType"] = overwrite.value("type", Json());
            }
            if (isPlainName(oldId)) {
                // insert() reports whether the id is new, so profiles sharing an old id copy the
                // file once. A profile whose id is not a plain name, or whose file is missing,
                // still keeps its record.
                if (copied.insert(id).second) {
                    copyProfileFile(oldProfilePath(sourceRoot, toQ(oldId)),
                                    oldProfilePath(targetRoot, QString::number(id)), budget);
                }
            } else {
                logWarning(QStringLiteral("old profile id is not a plain name; file not copied"));
            }
            // Read before the move below, which leaves `profile` without its content.
            out.profiles.push_back(fromJsonValue<Profile>(profile));
            kept.push_back(std::move(profile));
        }
        // Replaced only after the loop, which iterates over the old array.
        m["profiles"] = std::move(kept);
    }

    // 8.
    std::optional<int64_t> current;
    // Resolved last, when every kept profile has its new id; an unknown or non-text id becomes
    // null.
    if (m.contains("currentProfileId") && m["currentProfileId"].is_string()) {
        current = ids.find(m["currentProfileId"].get<std::string>());
    }
    m["currentProfileId"] = current ? Json(*current) : Json();

    // Rules added by profiles follow the global ones in the result.
    for (Rule& r : addedRules) {
        out.rules.push_back(std::move(r));
    }
    out.configMap = std::move(m);
    return out;
}

QCoro::Task<MigrationData> oldToNowTask(Json configMap) {
    // Mutable so that the captured document can be moved into the conversion rather than copied;
    // the job is therefore good for one run. The write limit stays at its default, the largest
    // int64_t.
    auto job = [configMap = std::move(configMap)]() mutable {
        const QString home = appPath().homeDir();
        return oldToNow(std::move(configMap), home, home);
    };
    co_return co_await runInBackground(std::move(job));
}

} // namespace app
