/*
 * Builds a synthetic YAML subscription in memory and offers a parser pass to compare readers
 * against. The generator first writes the proxies, remembering their names in order and by region,
 * then turns those lists into groups, and finally appends the rules. Groups therefore refer only
 * to proxies already written or to built-in and group names. The parser pass takes any text, keeps
 * no state between calls and builds no document tree, so it costs little beyond libyaml's own
 * scanning.
 */
#pragma once

// A large Clash subscription as the benchmarks read it: 5,000 proxies (or as many as asked) of four
// types in block and flow style with emoji and CJK names, region groups, and 30,000 rules. The
// same text every run for the same count.

#include <cstdio>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <yaml.h>

namespace bench {

inline std::string largeSubscription(int proxies = 5000) {
    // All random choices draw from this one generator, so adding, removing or reordering a draw
    // changes everything generated after it.
    std::mt19937 rng(42);
    auto pick = [&](std::initializer_list<const char*> xs) {
        // The remainder keeps the index within the list, which must not be empty.
        return std::string(xs.begin()[rng() % xs.size()]);
    };
    const char* regions[] = {"🇭🇰 香港", "🇯🇵 日本", "🇺🇸 美国",        "🇸🇬 新加坡", "🇹🇼 台湾",
                             "🇰🇷 韩国", "🇬🇧 英国", "🇩🇪 Deutschland", "🇫🇷 France", "🇨🇦 Canada"};
    std::string out = "mixed-port: 7890\nallow-lan: false\nmode: rule\nlog-level: info\n"
                      "external-controller: 127.0.0.1:9090\n"
                      "dns:\n  enable: true\n  ipv6: false\n  enhanced-mode: fake-ip\n"
                      "  nameserver:\n    - https://doh.pub/dns-query\n    - 223.5.5.5\n"
                      "proxies:\n";
    std::vector<std::string> names;
    std::map<int, std::vector<std::string>> byRegion;
    for (int i = 0; i < proxies; ++i) {
        // The 10 has to match the length of `regions`, since the result indexes that array
        // directly.
        const int region = int(rng() % 10);
        char name[128];
        // The running index makes each name unique, which the groups need because they refer to
        // proxies by name: index 7 in region 1 with "IPLC" gives "🇯🇵 日本 0007 | IPLC".
        std::snprintf(name, sizeof name, "%s %04d | %s", regions[region], i,
                      pick({"IPLC", "专线", "x1.5", "🚀 高速", "Netflix"}).c_str());
        names.push_back(name);
        byRegion[region].push_back(name);
        const std::string type = pick({"ss", "vmess", "trojan", "vless"});
        const std::string server = "node" + std::to_string(i) + "." +
                                   pick({"example.com", "cdn.example.net", "proxy.example.org"});
        // Ports fall between 10000 and 59999.
        const std::string port = std::to_string(10000 + rng() % 50000);
        char uuid[64];
        // The last field widens a 32-bit draw before shifting it, so it fills twelve hex digits
        // ending in four zeros: 0x12345678 becomes 123456780000.
        std::snprintf(uuid, sizeof uuid, "%08x-%04x-4%03x-a%03x-%012llx", unsigned(rng()),
                      unsigned(rng() & 0xffff), unsigned(rng() & 0xfff), unsigned(rng() & 0xfff),
                      (unsigned long long)(rng()) << 16);
        if (i % 2 == 0) {
            // Flow style, as many subscription servers write it.
            out += "  - {name: \"" + std::string(name) + "\", type: " + type +
                   ", server: " + server + ", port: " + port;
            if (type == "ss") {
                out += ", cipher: aes-256-gcm, password: \"" + std::string(uuid) + "\"";
            } else {
                out += ", uuid: " + std::string(uuid) + ", alterId: 0, cipher: auto";
            }
            // The three closing braces end the headers, the ws-opts and the proxy entry itself.
            out += ", udp: true, skip-cert-verify: " + pick({"true", "false"}) +
                   ", sni: " + server + ", network: ws, ws-opts: {path: /ray" + std::to_string(i) +
                   ", headers: {Host: " + server + "}}}\n";
        } else {
            out += "  - name: " + std::string(name) + "\n    type: " + type +
                   "\n    server: " + server + "\n    port: " + port + "\n";
            if (type == "ss") {
                out += "    cipher: chacha20-ietf-poly1305\n    password: '" + std::string(uuid) +
                       "'\n";
            } else {
                out += "    uuid: " + std::string(uuid) + "\n    alterId: 0\n    cipher: auto\n";
            }
            out += "    udp: true\n    tls: true\n    servername: " + server +
                   "\n    client-fingerprint: chrome\n    network: grpc\n    grpc-opts:\n"
                   "      grpc-service-name: svc" +
                   std::to_string(i) + "\n";
        }
    }
    out += "proxy-groups:\n  - name: Proxy\n    type: select\n    proxies:\n"
           "      - Auto\n      - DIRECT\n";
    for (const auto& n : names) {
        out += "      - " + n + "\n";
    }
    out += "  - name: Auto\n    type: url-test\n    url: http://www.gstatic.com/generate_204\n"
           "    interval: 300\n    tolerance: 50\n    proxies:\n";
    // Takes every third proxy from the first on: 5,000 names give 1,667 members.
    for (size_t i = 0; i < names.size(); i += 3) {
        out += "      - " + names[i] + "\n";
    }
    // The map iterates in region order and holds only regions that received a proxy, so no group
    // is written with an empty list.
    for (const auto& [region, members] : byRegion) {
        out += "  - name: \"" + std::string(regions[region]) +
               "\"\n    type: " + pick({"select", "fallback", "load-balance"}) + "\n    proxies: [";
        for (size_t i = 0; i < members.size(); ++i) {
            out += (i ? ", \"" : "\"") + members[i] + "\"";
        }
        out += "]\n";
    }
    out += "rules:\n";
    for (int i = 0; i < 30000; ++i) {
        const std::string kind =
            pick({"DOMAIN-SUFFIX", "DOMAIN", "DOMAIN-KEYWORD", "IP-CIDR", "GEOIP"});
        std::string target = pick({"Proxy", "DIRECT", "REJECT", "Auto"});
        // Address rules need their own branch because the option follows the target; the first
        // octet stays within 0 to 223.
        if (kind == "IP-CIDR") {
            out += "  - IP-CIDR," + std::to_string(rng() % 224) + "." +
                   std::to_string(rng() % 256) + "." + std::to_string(rng() % 256) + ".0/24," +
                   target + ",no-resolve\n";
        } else if (kind == "GEOIP") {
            out += "  - GEOIP," + pick({"CN", "US", "JP", "LAN"}) + "," + target + "\n";
        } else {
            out += "  - " + kind + ",site" + std::to_string(i) + "." +
                   pick({"example.com", "example.cn", "test.org", "cdn.example.net"}) + "," +
                   target + "\n";
        }
    }
    // The catch-all comes last because rules are tried in order, and any rule after it would never
    // be reached.
    out += "  - MATCH,Proxy\n";
    return out;
}

// The baseline the readers are measured against: one bare libyaml event pass over the text; the
// number of events, or -1 when libyaml fails.
inline long libyamlEventPass(const std::string& text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // The parser reads from the caller's buffer without copying it, so `text` must stay unchanged
    // until the parser is deleted.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    long events = 0;
    for (bool done = false; !done;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) {
            events = -1;
            break;
        }
        // The type is read before the event is deleted, as deletion clears it. The stream end is
        // counted too, so an empty text gives 2.
        done = event.type == YAML_STREAM_END_EVENT;
        ++events;
        yaml_event_delete(&event);
    }
    // Both the normal end and the failure path arrive here, so the parser's buffers are released
    // either way.
    yaml_parser_delete(&parser);
    return events;
}

} // namespace bench
