/*
 * Reads a parsed profile's JSON into records and derives lookup data from them. Text goes through
 * a filter that sits between the JSON parser and its DOM builder and discards unneeded values as
 * they are parsed; the reduced tree then goes to the record reader, which uses the codecs here for
 * rules and name lists. The filter and ClashConfig have to agree: a new top-level field or proxy
 * field stays unread until the filter lets its key through.
 */
#include "models/clash_config.h"

#include "common/base/snowflake.h"

#include <utility>

namespace app {

// An explicit null counts as missing, while any number given, even 0, is kept.
void afterJsonRead(const Json& j, ProxyGroup& group) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) {
        group.id = snowflake().id();
    }
}

Json RuleLinesCodec::write(const std::vector<Rule>& rules) {
    return toJsonValue(rules);
}

// A value that is not an array leaves out untouched. A bad item leaves the rules before it in out,
// and the error carries its index: a malformed third line is reported under "[2]".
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
            // The line parser knows nothing of its position, so its error is rewrapped with the
            // index.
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
        // Only keys are used, so the null values the filter leaves behind are enough.
        out << QString::fromStdString(it.key());
    }
}

namespace {

// Builds the profile object from parse events, leaving out what ClashConfig does not read: top
// keys it does not know, every field of a proxy but its name, type and current member, and the
// definitions of providers and sub-rule sets (their names stay, with null values).
class ProfileFilter {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    using string_t = Json::string_t;

    explicit ProfileFilter(Json& root)
        : m_dom(root) {}

    bool null() {
        return scalar([&] { return m_dom.null(); });
    }
    bool boolean(bool v) {
        return scalar([&] { return m_dom.boolean(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([&] { return m_dom.number_integer(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([&] { return m_dom.number_unsigned(v); });
    }
    bool number_float(Json::number_float_t v, const string_t& s) {
        return scalar([&] { return m_dom.number_float(v, s); });
    }
    bool string(string_t& v) {
        return scalar([&] { return m_dom.string(v); });
    }
    bool binary(Json::binary_t& v) {
        return scalar([&] { return m_dom.binary(v); });
    }

    bool start_object(std::size_t size) {
        return open([&] { return m_dom.start_object(size); });
    }
    bool end_object() {
        return close([&] { return m_dom.end_object(); });
    }
    bool start_array(std::size_t size) {
        return open([&] { return m_dom.start_array(size); });
    }
    bool end_array() {
        return close([&] { return m_dom.end_array(); });
    }

    // Depth 1 is the root object, so its keys are section names. Keys at depth 2 of a name map are
    // the names to keep. Proxies sit in an array at depth 2, which puts their own fields at depth
    // 3.
    bool key(string_t& k) {
        if (m_skipping > 0) {
            return true;
        }
        if (m_depth == 1) {
            m_section = k;
            if (!kept(k)) {
                // The key is not forwarded, so its value must not be either: the mark makes the
                // next value event disappear too.
                m_drop = Drop::value;
                return true;
            }
        } else if (m_depth == 2 && isNameMap(m_section)) {
            // Here the key itself is still forwarded below; only its definition is dropped.
            m_drop = Drop::valueKeepingNull;
        } else if (m_depth == 3 && m_section == "proxies" && k != "name" && k != "type" &&
                   k != "now") {
            m_drop = Drop::value;
            return true;
        }
        return m_dom.key(k);
    }

    bool parse_error(std::size_t position, const std::string& last,
                     const nlohmann::detail::exception& e) {
        return m_dom.parse_error(position, last, e);
    }

private:
    enum class Drop { none, value, valueKeepingNull };

    static bool kept(const string_t& k) {
        return k == "proxy-groups" || k == "rules" || k == "proxies" || k == "proxyTypeMap" ||
               isNameMap(k);
    }
    static bool isNameMap(const string_t& k) {
        return k == "proxy-providers" || k == "rule-providers" || k == "sub-rules";
    }

    // A dropped value is consumed; one dropped from a name map leaves null behind its name.
    bool dropValue() {
        // Cleared as it is read, so one mark drops exactly one value.
        const Drop drop = std::exchange(m_drop, Drop::none);
        return drop == Drop::valueKeepingNull ? m_dom.null() : true;
    }

    template <class F>
    bool scalar(F&& forward) {
        if (m_skipping > 0) {
            return true;
        }
        return m_drop != Drop::none ? dropValue() : forward();
    }
    template <class F>
    bool open(F&& forward) {
        if (m_skipping > 0) {
            // Counts nested containers so that the matching end is recognised. For
            // {"proxy-providers":{"a":{"url":"x"}}} the object behind "a" sets the count to 1 and
            // sends null, "url" and "x" are ignored, and its end brings the count back to 0,
            // leaving {"a":null}.
            ++m_skipping;
            return true;
        }
        if (m_drop != Drop::none) {
            m_skipping = 1;
            return dropValue();
        }
        ++m_depth;
        return forward();
    }
    template <class F>
    bool close(F&& forward) {
        if (m_skipping > 0) {
            --m_skipping;
            // The start of this container was never forwarded, so its end must not be, and m_depth
            // stays as it was.
            return true;
        }
        --m_depth;
        return forward();
    }

    Dom m_dom;
    int m_depth = 0;    // containers entered and kept
    int m_skipping = 0; // nesting inside a dropped container
    Drop m_drop = Drop::none;
    string_t m_section; // the top-level key being read
};

} // namespace

ClashConfig ClashConfig::fromJsonText(std::string_view text) {
    Json profile;
    ProfileFilter filter(profile);
    try {
        Json::sax_parse(text.begin(), text.end(), &filter);
    } catch (const Json::exception& e) {
        // Only syntax errors are converted; the record reader runs outside the try, so its errors
        // keep their own type and path.
        throw FormatError(std::string(e.what()));
    }
    return recordFromJson<ClashConfig>(profile);
}

ClashConfig ClashConfig::withProxyTypeMap() const {
    ClashConfig copy = *this;
    // Entries read from the profile are discarded, so the map reflects only the current proxies
    // and groups.
    copy.proxyTypeMap.clear();
    copy.proxyTypeMap.reserve(proxies.size() + proxyGroups.size());
    for (const auto& proxy : proxies) {
        copy.proxyTypeMap.insert(proxy.name, proxy.type);
    }
    // Groups come second so that they win over a proxy of the same name.
    for (const auto& group : proxyGroups) {
        copy.proxyTypeMap.insert(group.name, groupTypeValue(group.type));
    }
    return copy;
}

// A null parsed leaves the proxies, providers and sub-rules empty, and the targets are then the
// base ones and the custom groups. The parsed profile's own groups are not used. As the targets
// form a set, a group named like a proxy adds no second entry.
CustomOverwriteDate CustomOverwriteDate::build(const ClashConfig* parsed,
                                               const std::vector<ProxyGroup>& customGroups) {
    CustomOverwriteDate data;
    data.proxyGroups = customGroups;
    data.ruleTargets = ruleBaseTargets();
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
