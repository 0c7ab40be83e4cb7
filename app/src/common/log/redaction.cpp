#include "common/log/redaction.h"

#include "common/base/ecma_regex.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace app {

namespace {

// Names whose assigned value is a secret. The secure-file key is among them so that the core's
// init request never shows it.
#define APP_SECRET_NAMES                                                                           \
    u"authorization|proxy-authorization|password|passwd|token|access[_-]?token|"                   \
    u"refresh[_-]?token|id[_-]?token|api[_-]?key|client[_-]?secret|auth[_-]?data|credential|"      \
    u"secret|session[_-]?id|uuid|cookie|set-cookie|subscription(?:[_-]?(?:url|uri))?|"             \
    u"secure[_-]?file[_-]?key|private[_-]?key|pre[_-]?shared[_-]?key|psk|auth[_-]?str|"            \
    u"obfs[_-]?password|auth"

// Values of a secret assignment: a quoted text, whose escaped or doubled quotes do not end it, or a
// list of up to two levels, whose items may be quoted texts. Each piece of a value begins with its
// own character, so possessive repeats never give up a match and never backtrack.
#define APP_ESCAPED u"\\\\[\\x00-\\x{ffff}]"
#define APP_DOUBLE_BODY u"(?:[^\"\\\\]++|" APP_ESCAPED u")*+"
// A single-quoted YAML text writes its quote doubled.
#define APP_SINGLE_BODY u"(?:[^'\\\\]++|" APP_ESCAPED u"|'')*+"
#define APP_ITEMS                                                                                  \
    u"[^\\]\\[\"'\\\\]++|" APP_ESCAPED u"|\"" APP_DOUBLE_BODY u"\"|'" APP_SINGLE_BODY u"'"
#define APP_LIST u"\\[(?:" APP_ITEMS u"|\\[(?:" APP_ITEMS u")*+\\])*+\\]"
#define APP_SECRET_VALUE u"(?:(\")" APP_DOUBLE_BODY u"\"|(')" APP_SINGLE_BODY u"'|" APP_LIST u")"

struct RuleSpec {
    std::u16string_view pattern;
    int flags;
    // U+0001 … U+0009 stand for capture groups 1 … 9.
    std::u16string_view replacement;
};

constexpr int kCi = EcmaRegex::caseInsensitive;
constexpr int kCiMultiLine = EcmaRegex::caseInsensitive | EcmaRegex::multiLine;

// The rules run in this order, each on the result of the one before; the order matters (a header
// value is blanked before the bearer rule would shorten it, key-value pairs inside links before
// the links are replaced).
constexpr std::array<RuleSpec, 10> kRules{{
    // Node server values; a quoted value loses its quotes with its content.
    {u"(^|[,{ \\t])([\"']?server[\"']?\\s*[:=]\\s*)(?:\"[^\"]*\"|'[^']*'|[^,;}\\]\\s]+)",
     kCiMultiLine, u"\1\2[NODE_SERVER_REDACTED]"},
    // Credential header lines.
    {u"^([ \\t]*(?:authorization|proxy-authorization|cookie|set-cookie)[ \\t]*:[ \\t]*).+$",
     kCiMultiLine, u"\1[REDACTED]"},
    // Bearer and basic credentials: the scheme word stays as written.
    {u"\\b(bearer|basic)\\s+[a-z0-9._~+/=-]+", kCi, u"\1 [REDACTED]"},
    // Quoted secret assignments keep their quote characters; a list becomes one "[REDACTED]".
    {u"((?:[\"']?(?:" APP_SECRET_NAMES u")[\"']?)\\s*[:=]\\s*)" APP_SECRET_VALUE, kCi,
     u"\1\2\3[REDACTED]\2\3"},
    // Unquoted secret values, under a quoted name ("password": x, as JSON and YAML write it) as
    // under a plain one: the pattern finds the name and its separator; how far the value runs is
    // decided by redactUnquotedValues (to the end of the line, or to the next "," or closing
    // bracket inside a flow collection), since a value may hold spaces.
    {u"((?:" APP_SECRET_NAMES u")[\"']?\\s*[:=]\\s*)", kCi, u""},
    // Secret query parameters.
    {u"([?&](?:token|key|api_key|auth|password|passwd|secret|client_secret|access_token|"
     u"refresh_token|uuid)=)[^&#\\s]+",
     kCi, u"\1[REDACTED]"},
    // Subscription links.
    {u"https?://[^\\s\"']*/(?:subscribe|subscription)/?[^\\s\"']*", kCi,
     u"[SUBSCRIPTION_URL_REDACTED]"},
    // Proxy share links.
    {u"\\b(?:ss|ssr|vmess|vless|trojan|hysteria2?|hy2|tuic|socks5?)://[^\\s\"']+", kCi,
     u"[PROXY_URI_REDACTED]"},
    // User information in links. A scheme run that is not followed by "://" and user
    // information cannot start a match anywhere inside it either, so the search skips past it
    // (*SKIP) instead of retrying from each of its letters; the matches are the same.
    {u"([A-Za-z][A-Za-z0-9+.-]*+(*SKIP)://)([^@\\s/]+)@", kCi, u"\1[REDACTED]@"},
    // User names in home-directory paths.
    {u"(/Users/|/home/|[A-Za-z]:\\\\Users\\\\)([^/\\\\\\s]+)", kCi, u"\1[USER]"},
}};

constexpr uint16_t rule(int n) {
    return uint16_t(1u << (n - 1));
}
constexpr uint16_t kAllRules = (1u << kRules.size()) - 1;

// Words without which a rule cannot match (lower case; compared ignoring ASCII case). No rule
// writes a trigger word of a later rule, and every replacement begins with "[" and ends with "]" or
// "@", which no trigger word contains, so a trigger absent from the input stays absent until its
// rule runs: skipping that rule changes nothing.
struct Trigger {
    std::u16string_view word;
    uint16_t rules;
};
constexpr std::array<Trigger, 18> kTriggers{{
    {u"server", rule(1)},
    {u"auth", rule(2) | rule(4) | rule(5) | rule(6)},
    {u"cookie", rule(2) | rule(4) | rule(5)},
    {u"bearer", rule(3)},
    {u"basic", rule(3)},
    {u"passw", rule(4) | rule(5) | rule(6)},
    {u"token", rule(4) | rule(5) | rule(6)},
    {u"key", rule(4) | rule(5) | rule(6)},
    {u"secret", rule(4) | rule(5) | rule(6)},
    {u"credential", rule(4) | rule(5)},
    {u"session", rule(4) | rule(5)},
    {u"uuid", rule(4) | rule(5) | rule(6)},
    {u"psk", rule(4) | rule(5)},
    {u"subscri", rule(4) | rule(5) | rule(7)},
    {u"://", rule(8) | rule(9)},
    {u"/users/", rule(10)},
    {u"/home/", rule(10)},
    {u":\\users\\", rule(10)},
}};

// The rules whose trigger words occur in text: one pass, looking the words up by their first
// two characters. Every line logged goes through it, and most characters begin no trigger word:
// a table of the pairs that begin one turns them away before any word is compared.
constexpr char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
}

constexpr bool pairsIndexable() {
    for (const Trigger& t : kTriggers) {
        if (t.word.size() < 2 || t.word[0] >= 128 || t.word[1] >= 128 ||
            t.word[0] != folded(t.word[0]) || t.word[1] != folded(t.word[1])) {
            return false;
        }
    }
    return true;
}
static_assert(pairsIndexable(), "every trigger word begins with two folded ASCII characters");

// Per ASCII character, either case: whether a trigger word begins with it, whether it can begin
// the quoted assignment's value. Most characters are neither and cost one look.
constexpr uint8_t kBeginsTrigger = 1;
constexpr uint8_t kQuoteCharacter = 2;

uint16_t triggeredRules(QStringView text) {
    struct Index {
        std::array<uint8_t, 128> kind{};
        std::array<std::array<uint8_t, 6>, 128> byFirst{}; // trigger numbers + 1, 0 ends
        // Bit (first * 128 + second): a trigger word begins with these two characters.
        std::array<uint64_t, 128 * 128 / 64> pairs{};
        constexpr Index() {
            for (size_t t = 0; t < kTriggers.size(); ++t) {
                const std::u16string_view word = kTriggers[t].word;
                auto& entries = byFirst[word[0]];
                size_t i = 0;
                while (entries[i] != 0) {
                    ++i;
                }
                entries[i] = uint8_t(t + 1);
                const size_t pair = size_t(word[0]) * 128 + word[1];
                pairs[pair / 64] |= uint64_t(1) << (pair % 64);
            }
            for (size_t c = 0; c < 128; ++c) {
                const char16_t lower = folded(char16_t(c));
                if (byFirst[lower][0] != 0) {
                    kind[c] |= kBeginsTrigger;
                }
            }
            kind[u'"'] |= kQuoteCharacter;
            kind[u'\''] |= kQuoteCharacter;
            kind[u'['] |= kQuoteCharacter;
        }
        constexpr bool begins(char16_t first, char16_t second) const {
            const size_t pair = size_t(first) * 128 + second;
            return (pairs[pair / 64] >> (pair % 64)) & 1;
        }
    };
    static constexpr Index index;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    uint16_t found = 0;
    // The quoted assignment's value follows its name, so only a quote at or after the first of
    // its trigger words counts (not the "[" of a "[APP]" tag before it).
    qsizetype lastQuote = -1;
    qsizetype firstQuotedName = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 128) {
            continue;
        }
        const uint8_t kind = index.kind[c];
        if (kind == 0) {
            continue;
        }
        if (kind & kQuoteCharacter) {
            lastQuote = i;
        }
        if (!(kind & kBeginsTrigger) || i + 1 >= size) {
            continue;
        }
        const char16_t first = folded(c);
        const char16_t second = folded(data[i + 1]);
        if (second >= 128 || !index.begins(first, second)) {
            continue;
        }
        for (const uint8_t slot : index.byFirst[first]) {
            if (slot == 0) {
                break;
            }
            const Trigger& trigger = kTriggers[slot - 1];
            const std::u16string_view word = trigger.word;
            if (qsizetype(word.size()) > size - i) {
                continue;
            }
            size_t k = 1;
            while (k < word.size() && folded(data[i + k]) == word[k]) {
                ++k;
            }
            if (k == word.size()) {
                found |= trigger.rules;
                if ((trigger.rules & rule(4)) && firstQuotedName < 0) {
                    firstQuotedName = i;
                }
            }
        }
        if (found == kAllRules && lastQuote >= firstQuotedName) {
            break;
        }
    }
    // The quoted assignment rule also needs a quote character, which no earlier rule writes, or
    // the "[" of a list. Earlier rules write "[" only as their whole replaced value ("[REDACTED]"
    // after a header name, which the rule would replace by the same text) or after a name that
    // is no secret name ("server").
    const bool quote = firstQuotedName >= 0 && lastQuote >= firstQuotedName;
    return quote ? found : uint16_t(found & ~rule(4));
}

constexpr size_t kUnquotedRule = 4;

bool isLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// Moves a scan of the flow collections open on the current line from `at` until it reaches `to`
// and gives where it stopped (past `to` when a quoted text spans it): an opening bracket of a
// flow mapping or sequence is pushed, its closing one pops it, a quoted text that ends on its
// line is skipped whole, and a line end forgets everything.
qsizetype scanFlow(QStringView text, qsizetype at, qsizetype to, std::vector<char16_t>& open) {
    for (; at < to; ++at) {
        const char16_t c = text[at].unicode();
        if (isLineEnd(c)) {
            open.clear();
        } else if (c == u'{' || c == u'[') {
            open.push_back(c);
        } else if ((c == u'}' || c == u']') && !open.empty() &&
                   open.back() == (c == u'}' ? u'{' : u'[')) {
            open.pop_back();
        } else if (c == u'"' || c == u'\'') {
            for (qsizetype j = at + 1; j < text.size() && !isLineEnd(text[j].unicode()); ++j) {
                if (text[j] == u'\\' && c == u'"') {
                    ++j;
                } else if (text[j] == c) {
                    at = j;
                    break;
                }
            }
        }
    }
    return at;
}

// The width of the line's indentation from `at`: blanks and tabs, and with `items` also the "-"
// of block sequence entries.
qsizetype indentOf(QStringView text, qsizetype at, bool items) {
    qsizetype i = at;
    while (i < text.size()) {
        const QChar c = text[i];
        const bool item = items && c == u'-' && i + 1 < text.size() &&
                          (text[i + 1] == u' ' || text[i + 1] == u'\t');
        if (c != u' ' && c != u'\t' && !item) {
            break;
        }
        ++i;
    }
    return i - at;
}

// Where the lines that continue a value end: the lines after the value's own line (which ends at
// `lineEnd`) that are indented deeper than the line of its name, with the blank lines among them.
// They are the text of a block scalar after "|" or ">", a plain text continued on further lines,
// or a value that begins on the next line. `lineEnd` when no such line follows.
qsizetype continuationEnd(QStringView text, qsizetype nameAt, qsizetype lineEnd) {
    qsizetype lineStart = nameAt;
    while (lineStart > 0 && !isLineEnd(text[lineStart - 1].unicode())) {
        --lineStart;
    }
    const qsizetype depth = indentOf(text, lineStart, true);
    qsizetype last = lineEnd;
    qsizetype at = lineEnd;
    while (at < text.size()) {
        const bool crLf = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
        at += crLf ? 2 : 1;
        qsizetype end = at;
        while (end < text.size() && !isLineEnd(text[end].unicode())) {
            ++end;
        }
        const qsizetype indent = indentOf(text, at, false);
        if (at + indent < end) {
            if (indent <= depth) {
                break;
            }
            last = end;
        }
        at = end;
    }
    return last;
}

// The lines of a continued value (beginning with a line end), each with its line end and
// indentation kept and its text redacted.
void appendRedactedLines(QString& out, QStringView lines) {
    qsizetype at = 0;
    while (at < lines.size()) {
        qsizetype textAt = at;
        while (textAt < lines.size() && isLineEnd(lines[textAt].unicode())) {
            ++textAt;
        }
        textAt += indentOf(lines, textAt, false);
        qsizetype end = textAt;
        while (end < lines.size() && !isLineEnd(lines[end].unicode())) {
            ++end;
        }
        out += lines.mid(at, textAt - at);
        if (end > textAt) {
            out += QStringLiteral("[REDACTED]");
        }
        at = end;
    }
}

// Replaces the value of every unquoted secret assignment that the pattern finds. The value runs
// to the end of its line ("password: correct horse battery" is one secret); inside a flow mapping
// or sequence, to the next "," or closing bracket of that collection; as a query parameter of a
// link ("?token=" or "&auth="), to the next "&", "#" or white space. Outside those, the lines
// that continue the value go with it (a block scalar: "password: |" and the secret below). A
// value an earlier rule left quoted and redacted is left alone.
bool redactUnquotedValues(QString& text, const EcmaRegex& names) {
    static const QString kRedacted = QStringLiteral("[REDACTED]");
    QString out;
    qsizetype copied = 0;
    qsizetype scanned = 0;
    std::vector<char16_t> open;
    EcmaRegex::Match match;
    qsizetype from = 0;
    while (from < text.size() && names.findOrThrow(text, from, match)) {
        const qsizetype start = match.end();
        scanned = scanFlow(text, scanned, match.start(), open);
        const char16_t closer = open.empty() ? 0 : (open.back() == u'{' ? u'}' : u']');
        // A query parameter of a link ends where the query rule ends it.
        const bool query = match.start() > 0 &&
                           (text[match.start() - 1] == u'?' || text[match.start() - 1] == u'&');
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text[end].unicode())) {
            const QChar c = text[end];
            if (query ? (c == u'&' || c == u'#' || c.isSpace())
                      : (closer && (c == u',' || c == closer))) {
                break;
            }
            ++end;
        }
        const QStringView value = QStringView(text).mid(start, end - start);
        const bool quotedRedacted =
            value.size() >= kRedacted.size() + 2 && (value[0] == u'"' || value[0] == u'\'') &&
            value.mid(1).startsWith(kRedacted) && value[kRedacted.size() + 1] == value[0];
        if (quotedRedacted) {
            from = start + kRedacted.size() + 2;
            continue;
        }
        const qsizetype valueEnd =
            query || closer ? end : continuationEnd(text, match.start(), end);
        if (valueEnd > start) {
            out += QStringView(text).mid(copied, start - copied);
            if (end > start) {
                out += kRedacted;
            }
            appendRedactedLines(out, QStringView(text).mid(end, valueEnd - end));
            copied = valueEnd;
        }
        from = std::max(valueEnd, match.end() + (match.end() == match.start() ? 1 : 0));
    }
    if (copied == 0) {
        return false;
    }
    out += QStringView(text).mid(copied);
    text = std::move(out);
    return true;
}

class Redactor {
public:
    Redactor() {
        for (size_t i = 0; i < kRules.size(); ++i) {
            m_rules[i] = std::make_unique<EcmaRegex>(kRules[i].pattern, kRules[i].flags);
        }
    }

    explicit Redactor(const EcmaRegex::Limits& limits) {
        for (size_t i = 0; i < kRules.size(); ++i) {
            m_rules[i] = std::make_unique<EcmaRegex>(kRules[i].pattern, kRules[i].flags, limits);
        }
    }

    // A text on which the matcher gives up could hide a secret past that point: then nothing of
    // it is shown.
    QString apply(QStringView text, uint16_t rules) const {
        QString out = text.toString();
        try {
            for (size_t i = 0; i < kRules.size(); ++i) {
                if (!(rules & (1u << i))) {
                    continue;
                }
                if (i == kUnquotedRule) {
                    redactUnquotedValues(out, *m_rules[i]);
                } else {
                    m_rules[i]->replaceAll(out, kRules[i].replacement, true);
                }
            }
        } catch (const RegexLimitError&) {
            return QStringLiteral("[REDACTED]");
        }
        return out;
    }

private:
    std::array<std::unique_ptr<EcmaRegex>, kRules.size()> m_rules;
};

const Redactor& redactor() {
    // Never destroyed: the logger's writer thread may still redact while the process exits.
    static const Redactor& instance = *new Redactor;
    return instance;
}

} // namespace

QString sanitizeDiagnosticText(QStringView text) {
    const uint16_t rules = triggeredRules(text);
    if (rules == 0) {
        return text.toString();
    }
    return redactor().apply(text, rules);
}

QString sanitizeDiagnosticText(const QString& text) {
    const uint16_t rules = triggeredRules(text);
    if (rules == 0) {
        return text;
    }
    return redactor().apply(text, rules);
}

namespace detail {
QString sanitizeDiagnosticTextAllRules(QStringView text) {
    return redactor().apply(text, kAllRules);
}

QString sanitizeDiagnosticTextWithin(QStringView text, const EcmaRegex::Limits& limits) {
    return Redactor(limits).apply(text, triggeredRules(text));
}
} // namespace detail

} // namespace app
