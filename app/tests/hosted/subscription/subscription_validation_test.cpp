/*
 * Runs the subscription checks over tables of inputs and compares each result with an exact reason
 * code, without any network. Rows are built by small helpers and handed to the validator, and an
 * empty optional as the expected value means the input passes. The first test takes YAML text
 * alone, the second whole HTTP answers with redirects and the coarse category made from a failure,
 * and the third the URL rule by itself. Codes are compared as whole strings, so renaming one in
 * the validator means changing its row here. Rows share only constants, so they can be added or
 * moved freely.
 */
#include "hosted/subscription/subscription_validation.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// An empty content type adds no header at all, which is how a row gets an answer of unknown type.
// Headers are a list and `extra` is appended unchanged, so a name may occur twice; the case with
// two locations depends on that.
HostedHttpResponse response(int status, QByteArray body, QByteArray contentType = {},
                            QList<std::pair<QByteArray, QByteArray>> extra = {}) {
    HostedHttpResponse r;
    r.statusCode = status;
    r.data = std::move(body);
    if (!contentType.isEmpty()) {
        r.headers.append({"content-type", contentType});
    }
    r.headers.append(extra);
    return r;
}

// `proxies` lands straight after the `proxies:` key and straight before `proxy-groups:`. Each
// entry therefore needs its two-space indent and a closing newline, or the next key would run into
// it and the row would fail as broken YAML instead of on the rule it tests.
QByteArray doc(const char* proxies) {
    return QByteArray("mixed-port: 7890\nproxies:\n") + proxies +
           "proxy-groups:\n  - {name: PROXY, type: select, proxies: [DIRECT]}\nrules:\n"
           "  - MATCH,PROXY\n";
}

struct YamlCase {
    const char* name;
    QByteArray text;
    // Empty when the document must be accepted; otherwise the full code, including the index of
    // the entry where the code has one.
    std::optional<QString> reason;
};

// A row with several faults also fixes which one is reported. `{type: ss}` lacks both name and
// server and must give proxy-name-0; the entry with port 70000 has no password either and must
// give proxy-port-0. The number counts entries from zero: in the last row entry 0 is a valid
// direct proxy and entry 1 lacks its password, hence proxy-password-1. A duplicate name is
// reported without an index.
TEST(SubscriptionValidation, ClashDocuments) {
    // For hysteria2, `ports` can stand in for `port`: '20000-30000, 443' passes although port is
    // 0, while '1-2-3' has a bound too many and '443,' ends in an empty item. A vless entry with
    // `ports` alone is refused. REALITY keys are unpadded base64: 43 characters hold 258 bits,
    // enough for 32 bytes, but 42 characters hold only 31. A short id needs an even number of hex
    // digits, so 1234 passes and abc does not, and 18 digits are too many.
    const std::vector<YamlCase> cases = {
        {"ss, vmess over ws, trojan and a REALITY vless",
         doc("  - {name: HK 01, type: ss, server: hk.example.com, port: 443, cipher: "
             "aes-128-gcm, password: pw}\n"
             "  - {name: JP, type: VMess, server: jp.example.com, port: '8443', uuid: "
             "b831381d-6324-4d53-ad4f-8cda48b30811, network: ws, ws-opts: {path: /ws}}\n"
             "  - {name: SG, type: trojan, server: sg.example.com, port: 443, password: x}\n"
             "  - {name: US, type: vless, server: us.example.com, port: 443, uuid: u, tls: "
             "true, reality-opts: {public-key: "
             "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8, short-id: 1234}}\n"),
         std::nullopt},
        {"empty proxy list", "proxies: []\n", std::nullopt},
        {"providers only", "proxy-providers:\n  a: {type: http, url: https://x.example/p}\n",
         std::nullopt},
        {"proxies as a map falls back to providers", "proxies: {a: 1}\n", "missing-proxy-keys"},
        {"direct and reject-drop need no server",
         doc("  - {name: d, type: direct}\n  - {name: r, type: reject-drop}\n"), std::nullopt},
        {"unknown type passes", doc("  - {name: x, type: masque}\n"), std::nullopt},
        {"hysteria2 port ranges",
         doc("  - {name: h, type: hysteria2, server: h.example.com, port: 0, ports: "
             "'20000-30000, 443'}\n"),
         std::nullopt},
        {"three-part range",
         doc("  - {name: h, type: hysteria2, server: s.example.com, ports: "
             "'1-2-3'}\n"),
         "proxy-port-0"},
        {"empty item after a comma",
         doc("  - {name: h, type: hysteria, server: s.example.com, ports: '443,'}\n"),
         "proxy-port-0"},
        {"vless may not use ports",
         doc("  - {name: v, type: vless, server: s.example.com, ports: '443', uuid: u}\n"),
         "proxy-port-0"},
        {"not YAML", "proxies: [\n", "yaml-parse"},
        {"list root", "- a\n- b\n", "yaml-root"},
        {"no proxy keys", "rules: []\n", "missing-proxy-keys"},
        {"entry not a map", doc("  - just-a-name\n"), "proxy-entry-0"},
        {"no name", doc("  - {type: ss}\n"), "proxy-name-0"},
        {"long name", doc(("  - {name: " + std::string(513, 'n') + ", type: ss}\n").c_str()),
         "proxy-name-0"},
        {"no type", doc("  - {name: a}\n"), "proxy-type-0"},
        {"names equal after trimming",
         doc("  - {name: a, type: direct}\n  - {name: ' a ', type: direct}\n"),
         "proxy-duplicate-name"},
        {"no server", doc("  - {name: a, type: trojan, port: 1, password: p}\n"), "proxy-server-0"},
        {"bad port", doc("  - {name: a, type: trojan, server: s.example.com, port: 70000}\n"),
         "proxy-port-0"},
        {"ss without cipher",
         doc("  - {name: a, type: ss, server: s.example.com, port: 1, password: p}\n"),
         "proxy-cipher-0"},
        {"ssr without password",
         doc("  - {name: a, type: ssr, server: s.example.com, port: 1, cipher: c}\n"),
         "proxy-password-0"},
        {"vmess without uuid", doc("  - {name: a, type: vmess, server: s.example.com, port: 1}\n"),
         "proxy-uuid-0"},
        {"anytls without password",
         doc("  - {name: a, type: anytls, server: s.example.com, port: 1}\n"), "proxy-password-0"},
        {"hysteria2 password not text",
         doc("  - {name: a, type: hysteria2, server: s.example.com, port: 1, password: [1]}\n"),
         "proxy-password-0"},
        {"tuic without credentials",
         doc("  - {name: a, type: tuic, server: s.example.com, port: 1, uuid: u}\n"),
         "proxy-tuic-auth-0"},
        {"ws-opts not a map",
         doc("  - {name: a, type: vmess, server: s.example.com, port: 1, uuid: u, network: ws, "
             "ws-opts: 3}\n"),
         "proxy-ws-opts-0"},
        {"ws path not text",
         doc("  - {name: a, type: vmess, server: s.example.com, port: 1, uuid: u, network: ws, "
             "ws-opts: {path: [1]}}\n"),
         "proxy-ws-path-0"},
        {"grpc-opts not a map",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, network: grpc, "
             "grpc-opts: x}\n"),
         "proxy-grpc-opts-0"},
        {"grpc service not text",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, network: grpc, "
             "grpc-opts: {grpc-service-name: 5}}\n"),
         "proxy-grpc-service-0"},
        {"reality-opts not a map",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, reality-opts: "
             "1}\n"),
         "proxy-reality-opts-0"},
        {"reality key of 31 bytes",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, tls: true, "
             "reality-opts: {public-key: AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg}}\n"),
         "proxy-reality-public-key-0"},
        {"odd short id",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, tls: true, "
             "reality-opts: {public-key: AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8, short-id: "
             "abc}}\n"),
         "proxy-reality-short-id-0"},
        {"18 hex digits",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, tls: true, "
             "reality-opts: {public-key: AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8, short-id: "
             "'0123456789abcdef01'}}\n"),
         "proxy-reality-short-id-0"},
        {"reality without tls",
         doc("  - {name: a, type: vless, server: s.example.com, port: 1, uuid: u, reality-opts: "
             "{public-key: AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8, short-id: ''}}\n"),
         "proxy-reality-tls-0"},
        {"index of the second entry",
         doc("  - {name: a, type: direct}\n  - {name: b, type: trojan, server: s.example.com, "
             "port: 1}\n"),
         "proxy-password-1"},
    };
    // The accepting rows guard against checks that are too strict: a type written VMess, a port
    // quoted as '8443', a vless uuid that is just `u`, and an unknown type without a server must
    // all keep passing.
    for (const YamlCase& c : cases) {
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the row
        // name tells them apart in the output.
        EXPECT_EQ(clashYamlValidationFailure(QString::fromUtf8(c.text)), c.reason) << c.name;
    }
}

TEST(SubscriptionValidation, Responses) {
    // Relative locations are resolved against this URL: `/next` stays on the same HTTPS host and
    // port and so passes the destination check.
    const QUrl base("https://sub.example.com/api/v1/client/subscribe?token=t");
    const QByteArray good = "proxies: []\n";
    struct Case {
        const char* name;
        HostedHttpResponse response;
        // Redirects still allowed. One is enough to follow the 302, and zero turns the same answer
        // into redirect-budget.
        int remaining;
        std::optional<QString> reason;
    };
    // The body matters as well as the status. A 403 with a JSON message passes, while the same
    // kind of body on a 500 is http-unstructured, as is plain text on a 403. HTML is named as such
    // whatever the status, even after leading blanks, in capitals and without a content type. The
    // byte 0xff cannot occur in UTF-8, so that row fails before YAML is considered.
    const std::vector<Case> cases = {
        {"good", response(200, good, "text/yaml"), 3, std::nullopt},
        {"empty", response(200, {}), 3, "empty"},
        {"invalid utf-8", response(200, "proxies: [\xff]\n"), 3, "invalid-utf8"},
        {"HTML on 200", response(200, "\n  <!DOCTYPE HTML><title>x</title>"), 3, "html"},
        {"broken YAML", response(200, "proxies: [", "text/plain"), 3, "yaml-parse"},
        {"panel error on 403", response(403, R"({"message":"banned"})", "application/json"), 3,
         std::nullopt},
        {"plain text on 403", response(403, "forbidden", "text/plain"), 3, "http-unstructured"},
        {"HTML on 502", response(502, "<html></html>", "text/html"), 3, "html"},
        {"JSON on 500", response(500, R"({"message":"x"})", "application/json"), 3,
         "http-unstructured"},
        {"redirect", response(302, {}, {}, {{"location", "/next"}}), 1, std::nullopt},
        {"redirect without budget", response(302, {}, {}, {{"location", "/next"}}), 0,
         "redirect-budget"},
        {"redirect without location", response(301, {}, {}, {{"location", "  "}}), 3,
         "redirect-location"},
        {"redirect to another port",
         response(307, {}, {}, {{"location", "https://sub.example.com:8443/x"}}), 3,
         "redirect-unsafe"},
        {"redirect to http", response(308, {}, {}, {{"location", "http://sub.example.com/x"}}), 3,
         "redirect-unsafe"},
        {"redirect to a private address",
         response(303, {}, {}, {{"location", "https://10.1.2.3/x"}}), 3, "redirect-unsafe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(subscriptionResponseValidationFailure(c.response, base, c.remaining), c.reason)
            << c.name;
    }
    // Without a base URL the redirect cannot be followed, and the result is redirect-budget
    // although three redirects remain.
    EXPECT_EQ(subscriptionResponseValidationFailure(response(302, {}, {}, {{"location", "/next"}}),
                                                    std::nullopt, 3),
              "redirect-budget");
    // Two locations are ambiguous, and this is thrown as a StateError, not returned as a reason
    // code.
    EXPECT_THROW(subscriptionResponseValidationFailure(
                     response(302, {}, {}, {{"location", "/a"}, {"location", "/b"}}), base, 3),
                 StateError);

    // The category joins the given reason with a rough type and size, so it carries nothing of the
    // body itself. Here octet-stream gives binary and 2,000,000 bytes give large.
    EXPECT_EQ(
        subscriptionValidationCategory(
            response(200, QByteArray(2'000'000, 'x'), "application/octet-stream"), "yaml-root"),
        "yaml-root-type-binary-size-large");
    EXPECT_EQ(subscriptionValidationCategory(response(200, {}), "empty"),
              "empty-type-unknown-size-empty");
    // The reason is passed through unchecked: even the made-up `r` becomes the prefix. One byte
    // counts as tiny, not empty.
    EXPECT_EQ(subscriptionValidationCategory(response(200, "a", "application/x-yaml"), "r"),
              "r-type-text-size-tiny");
}

TEST(SubscriptionValidation, SafeUrls) {
    // Scheme and host may be in capitals, an explicit 443 equals the default port, and public IP
    // literals are allowed.
    for (const char* url : {"https://sub.example.com/x?token=1", "HTTPS://Sub.Example.com:443/x",
                            "https://8.8.8.8/x", "https://[2606:4700::1]/x"}) {
        EXPECT_NO_THROW(validateSubscriptionUri(QUrl(url))) << url;
    }
    // One URL for each ground of refusal: plain HTTP, another port, credentials, a fragment,
    // localhost and names below it, a host without a dot, and loopback or private addresses in
    // IPv4 and IPv6.
    for (const char* url :
         {"http://sub.example.com/x", "https://sub.example.com:8443/x",
          "https://u:p@s.example.com/", "https://s.example.com/#f", "https://localhost/x",
          "https://a.localhost/x", "https://intranet/x", "https://127.0.0.1/x",
          "https://192.168.1.1/x", "https://[::1]/x", "https://[fd00::1]/x"}) {
        try {
            validateSubscriptionUri(QUrl(url));
            // Reached only when nothing was thrown. An exception of another type would leave the
            // loop and fail the whole test.
            ADD_FAILURE() << url;
        } catch (const FormatError& e) {
            // The text is the same for every refusal, so it does not tell which rule was broken.
            EXPECT_EQ(e.message(), "Hosted subscription URL must use a safe HTTPS destination.");
        }
    }
}

} // namespace
} // namespace app
