#include "models/clash_config.h"

#include "common/snowflake.h"

namespace app {

void afterJsonRead(const Json& j, ProxyGroup& group) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) {
        group.id = snowflake().id();
    }
}

Json RuleLinesCodec::write(const std::vector<Rule>& rules) {
    return toJsonValue(rules);
}

void RuleLinesCodec::read(const Json& j, std::vector<Rule>& out) {
    if (!j.is_array()) {
        jsonTypeError("array", j);
    }
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        try {
            if (item.is_string()) {
                const auto& line = item.get_ref<const std::string&>();
                out.push_back(Rule::parse(QString::fromUtf8(line.data(), qsizetype(line.size()))));
            } else if (item.is_object()) {
                out.push_back(recordFromJson<Rule>(item));
            } else {
                jsonTypeError("string", item);
            }
        } catch (const JsonReadError& e) {
            throw e.under("[" + std::to_string(i) + "]");
        } catch (const FormatError& e) {
            throw JsonReadError("[" + std::to_string(i) + "]", e.what());
        }
    }
}

Json NameListCodec::write(const QStringList& names) {
    return toJsonValue(names);
}

void NameListCodec::read(const Json& j, QStringList& out) {
    if (j.is_array()) {
        fromJsonValue(j, out);
        return;
    }
    if (!j.is_object()) {
        jsonTypeError("object", j);
    }
    out.clear();
    out.reserve(qsizetype(j.size()));
    for (auto it = j.begin(); it != j.end(); ++it) {
        out << QString::fromStdString(it.key());
    }
}

ClashConfig ClashConfig::withProxyTypeMap() const {
    ClashConfig copy = *this;
    copy.proxyTypeMap.clear();
    copy.proxyTypeMap.reserve(proxies.size() + proxyGroups.size());
    for (const auto& proxy : proxies) {
        copy.proxyTypeMap.insert(proxy.name, proxy.type);
    }
    for (const auto& group : proxyGroups) {
        copy.proxyTypeMap.insert(group.name, groupTypeValue(group.type));
    }
    return copy;
}

CustomOverwriteDate CustomOverwriteDate::build(const ClashConfig* parsed,
                                               const std::vector<ProxyGroup>& customGroups) {
    CustomOverwriteDate data;
    data.proxyGroups = customGroups;
    for (const auto& target : EnumWire<RuleTarget>::values) {
        data.ruleTargets.insert(
            QString::fromUtf8(target.name.data(), qsizetype(target.name.size())));
    }
    if (parsed) {
        data.proxies = parsed->proxies;
        data.proxyProviders = OrderedSet<QString>::from(parsed->proxyProviders);
        data.subRules = OrderedSet<QString>::from(parsed->subRules);
        for (const auto& proxy : parsed->proxies) {
            data.ruleTargets.insert(proxy.name);
        }
    }
    for (const auto& group : customGroups) {
        data.ruleTargets.insert(group.name);
    }
    return data;
}

} // namespace app
