// The standard library's regex headers warn about their own internals at this optimisation level.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "common/log/redaction.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>

namespace app {
namespace {

struct RedactionCase {
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const RedactionCase& c, std::ostream* os) {
    *os << c.name;
}

class Redaction : public testing::TestWithParam<RedactionCase> {};

TEST_P(Redaction, GivesWhatTheOrderedRulesGive) {
    EXPECT_EQ(sanitizeDiagnosticText(GetParam().input), GetParam().expected);
}

const RedactionCase kRedactionCases[] = {
    {"JsonServerMemberLosesQuotesNextMemberStays",
     R"({"name":"a","server":"example.com","port":443})",
     R"({"name":"a","server":[NODE_SERVER_REDACTED],"port":443})"},
    {"YamlServerKeepsIndentation", "proxies:\n  - name: a\n    server: 1.2.3.4\n    port: 1",
     "proxies:\n  - name: a\n    server: [NODE_SERVER_REDACTED]\n    port: 1"},
    {"ServerAtLineStartAndSingleQuoted", "server='h.example'\nServer = h2,x",
     "server=[NODE_SERVER_REDACTED]\nServer = [NODE_SERVER_REDACTED],x"},
    {"ServerInsideAWordIsKept", "myserver=1.2.3.4", "myserver=1.2.3.4"},
    {"AuthorizationHeaderIsBlankedWhole", "Authorization: Bearer abc.def",
     "Authorization: [REDACTED]"},
    {"IndentedProxyAuthorizationHeader",
     "  Proxy-Authorization:\tBasic dXNlcg==", "  Proxy-Authorization:\t[REDACTED]"},
    {"CookieHeader", "Cookie: a=b; c=d", "Cookie: [REDACTED]"},
    {"SetCookieHeader", "x\nSet-Cookie: sid=1; Path=/\ny", "x\nSet-Cookie: [REDACTED]\ny"},
    {"HeaderBeforeCrLfKeepsTheLineEnd", "Authorization: x\r\nnext",
     "Authorization: [REDACTED]\r\nnext"},
    {"BearerInRunningText", "request failed with Bearer eyJhbGciOi.xyz_123 then retry",
     "request failed with Bearer [REDACTED] then retry"},
    {"BasicSchemeKeepsItsSpelling", "use bAsIc  dXNlcjpwYXNz!", "use bAsIc [REDACTED]!"},
    {"QuotedPasswordMemberKeepsQuotes", R"({"password": "hunter2", "user": "bob"})",
     R"({"password": "[REDACTED]", "user": "bob"})"},
    {"QuotedValueAfterBareNameKeepsItsQuotes", R"(password: "x y" token=z)",
     R"(password: "[REDACTED]" token=[REDACTED])"},
    {"UnquotedValueRunsToTheEndOfItsLine", "password: correct horse battery\nnext line",
     "password: [REDACTED]\nnext line"},
    {"UnquotedValuePastSemicolonsAndBrackets", "login password=hunter2;next} x], y",
     "login password=[REDACTED]"},
    {"UnquotedValueInAFlowMappingStopsAtItsComma", "{name: a, password: correct horse, port: 1}",
     "{name: a, password: [REDACTED], port: 1}"},
    {"UnquotedValueInAFlowMappingStopsAtItsClosingBrace", "- {name: a, token: x y} # z",
     "- {name: a, token: [REDACTED]} # z"},
    {"UnquotedValueInAFlowSequenceStopsAtItsCommaOrBracket", "[uuid = e f, x] [psk: g]",
     "[uuid = [REDACTED], x] [psk: [REDACTED]]"},
    {"NestedFlowCollectionsAndTheHysteriaAuth",
     "proxies: [{name: n, auth: s p, up: 1}, {password: q}]",
     "proxies: [{name: n, auth: [REDACTED], up: 1}, {password: [REDACTED]}]"},
    {"ClosedFlowCollectionBeforeTheNameIsNoContext", "{a: 1} password: x, y}",
     "{a: 1} password: [REDACTED]"},
    {"BracketsInsideQuotesAreNoContext", R"(note "{" password: x, y)",
     R"(note "{" password: [REDACTED])"},
    {"SecretNameVariants",
     "Access-Token=1\nrefresh_token=2\nIdToken=3\napi-key=4\nclient_secret=5\nAUTH: 6",
     "Access-Token=[REDACTED]\nrefresh_token=[REDACTED]\nIdToken=[REDACTED]\napi-key=[REDACTED]\n"
     "client_secret=[REDACTED]\nAUTH: [REDACTED]"},
    {"SecureFileKeyQuoted", R"({"version":10,"secureFileKey":"c2VjcmV0","x":1})",
     R"({"version":10,"secureFileKey":"[REDACTED]","x":1})"},
    {"SecureFileKeyUnquoted", "secure_file_key=abc\nsecure-file-key: def",
     "secure_file_key=[REDACTED]\nsecure-file-key: [REDACTED]"},
    {"QueryParameterWithASecretNameStopsAtAmpersand", "GET /api?auth=abc&page=2 done",
     "GET /api?auth=[REDACTED]&page=2 done"},
    {"QueryKeyStopsAtAmpersand", "GET /api?key=abc123&page=2#top",
     "GET /api?key=[REDACTED]&page=2#top"},
    {"SubscriptionLinkReplacedWholeWithItsBlankedQuery",
     "fetch https://panel.example.com/api/v1/client/subscribe?token=abc123 done",
     "fetch [SUBSCRIPTION_URL_REDACTED] done"},
    {"SubscriptionPathSegment", "'http://x.io/subscription/abc'", "'[SUBSCRIPTION_URL_REDACTED]'"},
    {"ProxyShareLinks", "import vmess://eyJhZGQi0= and SS://YWVz@h:1 and hy2://p@h",
     "import [PROXY_URI_REDACTED] and [PROXY_URI_REDACTED] and [PROXY_URI_REDACTED]"},
    {"UserInformationInLink", "proxy http://user:pass@10.0.0.1:8080/path",
     "proxy http://[REDACTED]@10.0.0.1:8080/path"},
    {"UserInformationAfterDigitsInScheme", "see 1git+ssh://me@host",
     "see 1git+ssh://[REDACTED]@host"},
    {"LinkWithoutUserInformationStays", "open http://host/a@b", "open http://host/a@b"},
    {"WindowsProfilePath", R"(C:\Users\alice\AppData\Local)", R"(C:\Users\[USER]\AppData\Local)"},
    {"UnixHomePaths", "/home/bob/.config and /Users/carol/Library",
     "/home/[USER]/.config and /Users/[USER]/Library"},
    {"TextWithoutSecretsUnchanged", "core started in 120 ms on port 7890: ok",
     "core started in 120 ms on port 7890: ok"},
    {"EmptyText", "", ""},
    {"LoneSurrogateDoesNotStopRedaction",
     qs(u"password=\xD800"
        "abc x"),
     "password=[REDACTED]"},
    {"NonBreakingSpaceIsWhiteSpace", qs(u"token:\u00a0abc"), qs(u"token:\u00a0[REDACTED]")},
    {"EscapedQuoteInsideAQuotedValue", R"({"password": "esc\"aped", "user": "bob"})",
     R"({"password": "[REDACTED]", "user": "bob"})"},
    {"OtherQuoteInsideAQuotedValue", R"({"token":"it's-hidden","n":1} secret='say "hi"' x)",
     R"({"token":"[REDACTED]","n":1} secret='[REDACTED]' x)"},
    {"EscapedBackslashEndsTheValue", R"({"password":"a\\","user":"bob"})",
     R"({"password":"[REDACTED]","user":"bob"})"},
    {"ListValue", R"({"password": ["x", "y, z"], "n": 1})", R"({"password": [REDACTED], "n": 1})"},
    {"NestedListValue", R"({"psk": [["a"], ["b]"]], "n": 1})", R"({"psk": [REDACTED], "n": 1})"},
    {"FlowListAfterABareName", "password: [a, b]", "password: [REDACTED]"},
    // A tag's bracket or a quote before the name is no value of it; one after it is.
    {"TaggedLineWithAPlainValue", "[APP] 'x' login token=9b8c \"ok\"",
     "[APP] 'x' login token=[REDACTED]"},
    {"TaggedLineWithAQuotedValue", "[APP] token: 'abc' [n]", "[APP] token: '[REDACTED]' [n]"},
    {"ProxyCredentialKeys",
     "private-key: aGVsbG8=\npre-shared-key: c2Vj\npsk: k1\nauth-str: s1\nobfs-password: o1",
     "private-key: [REDACTED]\npre-shared-key: [REDACTED]\npsk: [REDACTED]\nauth-str: [REDACTED]\n"
     "obfs-password: [REDACTED]"},
    {"ProxyCredentialKeysQuoted",
     R"({"private_key":"aGVsbG8=","preSharedKey":"c2Vj","PSK":"k1","auth_str":"s1",)"
     R"("obfs-password":"o1"})",
     R"({"private_key":"[REDACTED]","preSharedKey":"[REDACTED]","PSK":"[REDACTED]",)"
     R"("auth_str":"[REDACTED]","obfs-password":"[REDACTED]"})"},
    {"HysteriaAuthQuoted", R"({"auth":"s3cret","up":10})", R"({"auth":"[REDACTED]","up":10})"},
    {"DoubledQuoteInsideSingleQuotes", "password: 'it''s quoted' x\n{token: 'a''b', n: 1}",
     "password: '[REDACTED]' x\n{token: '[REDACTED]', n: 1}"},
    {"LiteralBlockScalar", "password: |\n  s3cret\n  more\nnext: 1",
     "password: [REDACTED]\n  [REDACTED]\n  [REDACTED]\nnext: 1"},
    {"FoldedBlockScalarInASequenceEntry",
     "proxies:\n  - name: a\n    password: >-\n      s3cret\n\n      more\n    port: 1",
     "proxies:\n  - name: a\n    password: [REDACTED]\n      [REDACTED]\n\n      [REDACTED]\n"
     "    port: 1"},
    {"BlockScalarOfTheEntryLineEndsAtItsSiblings", "- password: |2-\n    s3cret\n  name: x",
     "- password: [REDACTED]\n    [REDACTED]\n  name: x"},
    {"ValueOnTheNextLineWithCrLf", "token:\r\n   abc def\r\nx: 1",
     "token:\r\n   [REDACTED]\r\nx: 1"},
    {"PlainValueContinuedOnADeeperLine", "  secret: first\n    second\n  user: bob",
     "  secret: [REDACTED]\n    [REDACTED]\n  user: bob"},
    // Quoted names take unquoted values as plain names do.
    {"DoubleQuotedNameUnquotedValue", R"("password": hunter2 and more)",
     R"("password": [REDACTED])"},
    {"SingleQuotedNameUnquotedValue", "'password': hunter2\nnext: 1",
     "'password': [REDACTED]\nnext: 1"},
    {"QuotedNameInAFlowMapping", R"({"password": hunter2} {'token': 12345, "n": 1})",
     R"({"password": [REDACTED]} {'token': [REDACTED], "n": 1})"},
    {"QuotedNameWithABlockScalar", "\"private-key\": |\n  aGVs\n  bG8=\nnext: 1",
     "\"private-key\": [REDACTED]\n  [REDACTED]\n  [REDACTED]\nnext: 1"},
    {"QuotedNameWithAValueOnTheNextLine", "  'secret':\n    first\n    second\n  user: bob",
     "  'secret':\n    [REDACTED]\n    [REDACTED]\n  user: bob"},
    {"QuotedNameAndEqualsSign", R"("uuid" = 0b6f-11 x)", R"("uuid" = [REDACTED])"},
    {"QuotedNameWithAQuotedValueStaysAsItWas", R"({"password": "x", "token": 'y'})",
     R"({"password": "[REDACTED]", "token": '[REDACTED]'})"},
};

INSTANTIATE_TEST_SUITE_P(Rules, Redaction, testing::ValuesIn(kRedactionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Redaction, SecondPassAddsOneBracketOnlyForServerValues) {
    const struct {
        QString once;
        QString twice;
    } cases[] = {
        {"server=1.2.3.4", "server=[NODE_SERVER_REDACTED]]"},
        {"password=abc", "password=[REDACTED]"},
        {"{password: a b, x: 1}", "{password: [REDACTED], x: 1}"},
        {"Authorization: x", "Authorization: [REDACTED]"},
        {R"({"password":"x"})", R"({"password":"[REDACTED]"})"},
        {"use Bearer abc", "use Bearer [REDACTED]"},
        {"u?auth=1&b", "u?auth=[REDACTED]&b"},
        {"https://a/subscribe", "[SUBSCRIPTION_URL_REDACTED]"},
        {"trojan://x", "[PROXY_URI_REDACTED]"},
        {"ftp://u@h", "ftp://[REDACTED]@h"},
        {"/home/u/x", "/home/[USER]/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeDiagnosticText(sanitizeDiagnosticText(c.once)), c.twice)
            << c.once.toStdString();
    }
}

TEST(Redaction, FailsClosedWhenTheMatcherGivesUp) {
    // A long run of link starts keeps the subscription-link rule searching; held to a few steps,
    // the matcher gives up there, before it reaches the link and the password behind the run.
    const QString line = QString(QStringLiteral("http://")).repeated(300) +
                         QStringLiteral(" https://panel.example/api/subscribe/s3cr3t-path "
                                        "password=hunter2");
    EcmaRegex::Limits few;
    few.matchLimit = 100;
    EXPECT_EQ(detail::sanitizeDiagnosticTextWithin(line, few), QStringLiteral("[REDACTED]"));

    // With the ordinary limits the line is redacted rule by rule.
    const QString redacted = sanitizeDiagnosticText(line);
    EXPECT_TRUE(
        redacted.endsWith(QStringLiteral(" [SUBSCRIPTION_URL_REDACTED] password=[REDACTED]")))
        << redacted.right(80).toStdString();
    EXPECT_EQ(detail::sanitizeDiagnosticTextWithin(line, {}), redacted);
}

bool referenceLineEnd(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029;
}

// The unquoted assignments as stated: the value after a secret name and its separator runs to the
// end of its line, or, inside a flow collection left open earlier on that line (brackets inside
// quoted texts not counted), to that collection's next "," or closing bracket; a value an earlier
// rule left as a quoted "[REDACTED]" stays; after "?" or "&" (a link's query) it stops at "&", "#"
// or white space. Each context is worked out afresh from the line start.
std::wstring referenceUnquotedValues(const std::wstring& text, const std::wregex& names) {
    const std::wstring redacted = L"[REDACTED]";
    std::wstring out;
    size_t copied = 0;
    size_t from = 0;
    std::wsmatch m;
    while (from < text.size() &&
           std::regex_search(text.cbegin() + std::ptrdiff_t(from), text.cend(), m, names)) {
        const size_t nameAt = from + size_t(m.position(0));
        const size_t start = nameAt + size_t(m.length(0));
        size_t lineStart = nameAt;
        while (lineStart > 0 && !referenceLineEnd(text[lineStart - 1])) {
            --lineStart;
        }
        std::vector<wchar_t> open;
        for (size_t i = lineStart; i < nameAt; ++i) {
            const wchar_t c = text[i];
            if (c == L'{' || c == L'[') {
                open.push_back(c);
            } else if (c == L'}' || c == L']') {
                if (!open.empty() && open.back() == (c == L'}' ? L'{' : L'[')) {
                    open.pop_back();
                }
            } else if (c == L'"' || c == L'\'') {
                size_t j = i + 1;
                while (j < text.size() && !referenceLineEnd(text[j]) && text[j] != c) {
                    j += (c == L'"' && text[j] == L'\\') ? 2 : 1;
                }
                if (j < text.size() && text[j] == c) {
                    i = j;
                }
            }
        }
        const wchar_t closer = open.empty() ? 0 : open.back() == L'{' ? L'}' : L']';
        const bool query = nameAt > 0 && (text[nameAt - 1] == L'?' || text[nameAt - 1] == L'&');
        const std::wstring stops = query    ? L"&# \t\n\r\f\v"
                                   : closer ? std::wstring{L',', closer}
                                            : L"";
        size_t end = start;
        while (end < text.size() && !referenceLineEnd(text[end]) &&
               stops.find(text[end]) == std::wstring::npos) {
            ++end;
        }
        bool leftAlone = false;
        for (const wchar_t quote : {L'"', L'\''}) {
            leftAlone = leftAlone ||
                        text.compare(start, redacted.size() + 2, quote + redacted + quote) == 0;
        }
        if (leftAlone) {
            from = start + redacted.size() + 2;
            continue;
        }
        from = end;
        if (end == start) {
            continue;
        }
        out.append(text, copied, start - copied);
        out += redacted;
        copied = end;
    }
    out.append(text, copied, std::wstring::npos);
    return out;
}

// The ten rules written as the plain ECMAScript patterns, run by the standard library's engine:
// an independent reading of the rules to hold the fast implementation against.
std::wstring referenceRedaction(std::wstring text) {
    using std::regex_constants::ECMAScript;
    using std::regex_constants::icase;
    using std::regex_constants::multiline;
    const std::wstring secretNames =
        L"authorization|proxy-authorization|password|passwd|token|access[_-]?token|"
        L"refresh[_-]?token|id[_-]?token|api[_-]?key|client[_-]?secret|auth[_-]?data|credential|"
        L"secret|session[_-]?id|uuid|cookie|set-cookie|subscription(?:[_-]?(?:url|uri))?|"
        L"secure[_-]?file[_-]?key|private[_-]?key|pre[_-]?shared[_-]?key|psk|auth[_-]?str|"
        L"obfs[_-]?password|auth";
    const std::wstring doubleQuoted = LR"("(?:[^"\\]|\\[\s\S])*")";
    const std::wstring singleQuoted = LR"('(?:[^'\\]|\\[\s\S])*')";
    const std::wstring items = LR"([^\]\["'\\]|\\[\s\S]|)" + doubleQuoted + L"|" + singleQuoted;
    const std::wstring list = LR"(\[(?:)" + items + LR"(|\[(?:)" + items + LR"()*\])*\])";
    using Build = std::function<std::wstring(const std::wsmatch&)>;
    const std::vector<std::pair<std::wregex, Build>> rules = {
        {std::wregex(LR"((^|[,{ \t])(["']?server["']?\s*[:=]\s*)(?:"[^"]*"|'[^']*'|[^,;}\]\s]+))",
                     ECMAScript | icase | multiline),
         [](const auto& m) { return m.str(1) + m.str(2) + L"[NODE_SERVER_REDACTED]"; }},
        {std::wregex(
             LR"(^([ \t]*(?:authorization|proxy-authorization|cookie|set-cookie)[ \t]*:[ \t]*).+$)",
             ECMAScript | icase | multiline),
         [](const auto& m) { return m.str(1) + L"[REDACTED]"; }},
        {std::wregex(LR"(\b(?:bearer|basic)\s+[a-z0-9._~+/=-]+)", ECMAScript | icase),
         [](const auto& m) {
             const std::wstring s = m.str(0);
             return s.substr(0, s.find_first_of(L" \t\n\r\f\v")) + L" [REDACTED]";
         }},
        {std::wregex(LR"(((?:["']?(?:)" + secretNames + LR"()["']?)\s*[:=]\s*)(?:(?=")())" +
                         doubleQuoted + LR"(|(?=')())" + singleQuoted + L"|" + list + L")",
                     ECMAScript | icase),
         [](const auto& m) {
             const std::wstring quote = m[2].matched ? L"\"" : m[3].matched ? L"'" : L"";
             return m.str(1) + quote + L"[REDACTED]" + quote;
         }},
        {std::wregex(L"(?:" + secretNames + LR"()["']?\s*[:=]\s*)", ECMAScript | icase), nullptr},
        {std::wregex(
             LR"(([?&](?:token|key|api_key|auth|password|passwd|secret|client_secret|access_token|refresh_token|uuid)=)[^&#\s]+)",
             ECMAScript | icase),
         [](const auto& m) { return m.str(1) + L"[REDACTED]"; }},
        {std::wregex(LR"(https?://[^\s"']*/(?:subscribe|subscription)/?[^\s"']*)",
                     ECMAScript | icase),
         [](const auto&) { return std::wstring(L"[SUBSCRIPTION_URL_REDACTED]"); }},
        {std::wregex(LR"(\b(?:ss|ssr|vmess|vless|trojan|hysteria2?|hy2|tuic|socks5?)://[^\s"']+)",
                     ECMAScript | icase),
         [](const auto&) { return std::wstring(L"[PROXY_URI_REDACTED]"); }},
        {std::wregex(LR"(([A-Za-z][A-Za-z0-9+.-]*://)([^@\s/]+)@)", ECMAScript | icase),
         [](const auto& m) { return m.str(1) + L"[REDACTED]@"; }},
        {std::wregex(LR"((/Users/|/home/|[A-Za-z]:\\Users\\)([^/\\\s]+))", ECMAScript | icase),
         [](const auto& m) { return m.str(1) + L"[USER]"; }},
    };
    for (const auto& [pattern, build] : rules) {
        if (!build) {
            text = referenceUnquotedValues(text, pattern);
            continue;
        }
        std::wstring out;
        auto last = text.cbegin();
        for (std::wsregex_iterator it(text.cbegin(), text.cend(), pattern), end; it != end; ++it) {
            out.append(last, (*it)[0].first);
            out += build(*it);
            last = (*it)[0].second;
        }
        out.append(last, text.cend());
        text = std::move(out);
    }
    return text;
}

TEST(Redaction, AgreesWithAPlainEcmaScriptEngineOnMixedFragments) {
    const std::vector<std::wstring> fragments = {L"server",
                                                 L"Server",
                                                 L":",
                                                 L"=",
                                                 L" ",
                                                 L"\t",
                                                 L"\n",
                                                 L"\r",
                                                 L",",
                                                 L"{",
                                                 L"}",
                                                 L"]",
                                                 L"\"",
                                                 L"'",
                                                 L";",
                                                 L"#",
                                                 L".",
                                                 L"-",
                                                 L"_",
                                                 L"/",
                                                 L"?",
                                                 L"&",
                                                 L"@",
                                                 L"x",
                                                 L"Ab1",
                                                 L"1.2.3.4",
                                                 L"password",
                                                 L"PassWd",
                                                 L"token",
                                                 L"access_token",
                                                 L"Bearer ",
                                                 L"basic ",
                                                 L"Authorization",
                                                 L"proxy-authorization",
                                                 L"cookie",
                                                 L"Set-Cookie",
                                                 L"api_key",
                                                 L"uuid",
                                                 L"secure-file-key",
                                                 L"subscription_url",
                                                 L"key=",
                                                 L"http://",
                                                 L"https://",
                                                 L"/subscribe",
                                                 L"/subscription",
                                                 L"user:pw@",
                                                 L"git+ssh://",
                                                 L"vmess://",
                                                 L"ss://",
                                                 L"hysteria2://",
                                                 L"/home/",
                                                 L"/Users/",
                                                 L"C:\\Users\\",
                                                 L"\\",
                                                 L"[REDACTED]",
                                                 L"[NODE_SERVER_REDACTED]",
                                                 L"basicookie",
                                                 L"[",
                                                 L"\\\"",
                                                 L"psk",
                                                 L"Private_Key",
                                                 L"auth-str",
                                                 L"sessionid",
                                                 L"credential",
                                                 L"auth",
                                                 L"{name: a, ",
                                                 L" x y"};
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> pick(0, fragments.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    for (int i = 0; i < 4000; ++i) {
        std::wstring text;
        for (int n = length(random); n > 0; --n) {
            text += fragments[pick(random)];
        }
        const QString input = QString::fromStdWString(text);
        const QString expected = QString::fromStdWString(referenceRedaction(text));
        ASSERT_EQ(sanitizeDiagnosticText(input), expected) << input.toStdString();
        ASSERT_EQ(detail::sanitizeDiagnosticTextAllRules(input), expected) << input.toStdString();
    }
}

} // namespace
} // namespace app
