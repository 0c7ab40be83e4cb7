#pragma once

// Clash profiles of the shapes subscriptions and hand-written files come in, shared by the
// generator's tests and the test that the stand-in core accepts its output.

namespace app::test {

// Profiles as subscriptions and hand-written files come: anchors and merge keys, flow maps,
// providers, logical rules, emoji and CJK names, Windows line ends.
inline constexpr const char* kRealProfile =
    "# exported profile\r\n"
    "mixed-port: 7890\r\n"
    "allow-lan: yes\r\n"
    "mode: Rule\r\n"
    "dns:\r\n"
    "  enable: true\r\n"
    "  ipv6: on\r\n"
    "  nameserver: [223.5.5.5, 'https://doh.pub/dns-query']\r\n"
    "  fallback-filter: {geoip: true, ipcidr: [240.0.0.0/4]}\r\n"
    "x-base: &base {type: vmess, port: 443, uuid: 8e2b0d2c-0000-4000-8000-000000000001, "
    "alterId: 0, cipher: auto, tls: true, udp: true}\r\n"
    "proxies:\r\n"
    "  - <<: *base\r\n"
    "    name: \"\U0001F1ED\U0001F1F0 香港 01\"\r\n"
    "    server: hk1.example.com\r\n"
    "  - {<<: *base, name: \"\U0001F1EF\U0001F1F5 日本 02\", server: jp.example.com, "
    "port: 8443}\r\n"
    "  - name: 🇺🇸 美国 ss\r\n"
    "    type: ss\r\n"
    "    server: 203.0.113.7\r\n"
    "    port: 8388\r\n"
    "    cipher: chacha20-ietf-poly1305\r\n"
    "    password: \"p@ss: word #1\"\r\n"
    "    plugin-opts: &opts\r\n"
    "      mode: websocket\r\n"
    "      host: cdn.example.com\r\n"
    "  - name: trojan-🚀\r\n"
    "    type: trojan\r\n"
    "    server: t.example.com\r\n"
    "    port: 443\r\n"
    "    password: '0123'\r\n"
    "    sni: t.example.com\r\n"
    "    skip-cert-verify: false\r\n"
    "    ws-opts: *opts\r\n"
    "proxy-providers:\r\n"
    "  机场A:\r\n"
    "    type: http\r\n"
    "    url: https://sub.example.com/api?token=abc&flag=clash\r\n"
    "    path: ./providers/a.yaml\r\n"
    "    interval: 3600\r\n"
    "    health-check: {enable: true, url: 'http://www.gstatic.com/generate_204', "
    "interval: 300}\r\n"
    "proxy-groups:\r\n"
    "  - name: 🚀 节点选择\r\n"
    "    type: select\r\n"
    "    proxies: [♻️ 自动选择, \"\U0001F1ED\U0001F1F0 香港 01\", 🇺🇸 美国 ss, "
    "DIRECT]\r\n"
    "    use: [机场A]\r\n"
    "  - name: ♻️ 自动选择\r\n"
    "    type: url-test\r\n"
    "    proxies:\r\n"
    "      - \"\U0001F1EF\U0001F1F5 日本 02\"\r\n"
    "      - trojan-🚀\r\n"
    "    url: http://www.gstatic.com/generate_204\r\n"
    "    interval: 300\r\n"
    "    tolerance: 50\r\n"
    "rule-providers:\r\n"
    "  reject: {type: http, behavior: domain, url: 'https://rules.example.com/reject.txt', "
    "path: ../../../../etc/reject.yaml, interval: 86400}\r\n"
    "  local: {type: file, behavior: classical, path: ./rules/local.yaml}\r\n"
    "rules:\r\n"
    "  - RULE-SET,reject,REJECT\r\n"
    "  - AND,((DOMAIN-SUFFIX,example.com),(NETWORK,UDP)),REJECT\r\n"
    "  - OR,((DOMAIN,a.com),(DOMAIN-KEYWORD,广告)),🚀 节点选择\r\n"
    "  - NOT,((GEOIP,CN)),♻️ 自动选择\r\n"
    "  - IP-CIDR,10.0.0.0/8,DIRECT,no-resolve\r\n"
    "  - DOMAIN-SUFFIX,中国.cn,DIRECT\r\n"
    "  - MATCH,🚀 节点选择\r\n";

// A profile that gets its nodes only from providers: groups that take a provider's nodes, every
// node, or nodes of some types; a rule set of each behaviour; sub-rules.
inline constexpr const char* kProviderProfile = R"(mixed-port: 7890
mode: rule
ipv6: on
find-process-mode: off
proxy-providers:
  airport: {type: http, url: "https://sub.example.com/clash?token=t", interval: 86400,
            health-check: {enable: true, url: "http://cp.example/generate_204", interval: 600},
            exclude-type: "ss|ssr"}
  local: {type: file, path: /etc/passwd}
  inline-nodes:
    type: inline
    payload:
      - {name: inline-trojan, type: trojan, server: t.example, port: 443, password: x}
proxy-groups:
  - {name: Proxy, type: select, use: [airport, local], proxies: [Auto, Balance]}
  - {name: Auto, type: url-test, use: [airport], url: "http://cp.example/generate_204",
     interval: 300, lazy: true}
  - {name: Balance, type: load-balance, include-all: true, strategy: consistent-hashing}
  - {name: Typed, type: fallback, include-all-providers: true, exclude-type: "vmess"}
rule-providers:
  ads: {type: http, behavior: domain, format: yaml, url: "https://r.example/ads.yaml"}
  cidr: {type: http, behavior: ipcidr, format: text, url: "https://r.example/cidr.txt",
         path: ../../cidr.txt}
  apps: {type: file, behavior: classical, path: ./apps.yaml}
rules:
  - RULE-SET,ads,REJECT
  - RULE-SET,cidr,DIRECT,no-resolve
  - RULE-SET,apps,Proxy
  - AND,((NETWORK,UDP),(DST-PORT,443)),REJECT
  - NOT,((DOMAIN-SUFFIX,example.org)),Auto
  - OR,((GEOIP,LAN),(IP-CIDR,192.168.0.0/16)),DIRECT
  - PROCESS-NAME,curl,DIRECT
  - GEOSITE,cn,DIRECT
  - MATCH,Proxy
)";

// A profile whose only node of one group is Shadowsocks, for the hosted removal.
inline constexpr const char* kShadowsocksOnlyProfile = R"(proxies:
  - {name: ss-1, type: ss, server: a.example, port: 8388, cipher: aes-128-gcm, password: p}
  - {name: vm-1, type: vmess, server: b.example, port: 443, uuid: 8e2b0d2c-0000-4000-8000-000000000001, alterId: 0, cipher: auto}
proxy-groups:
  - {name: Proxy, type: select, proxies: [OnlySs, vm-1, ss-1]}
  - {name: OnlySs, type: url-test, proxies: [ss-1], url: "http://t", interval: 300}
  - {name: Everything, type: select, include-all: true}
rules:
  - DOMAIN,only-ss.example,OnlySs
  - MATCH,Proxy
)";

// A profile of the shapes public subscriptions take for hosted sites: groups that take every
// node, a group of Shadowsocks nodes only, the built-in policies as members, and inbound
// listeners of its own on every interface.
inline constexpr const char* kIncludeAllProfile = R"(mixed-port: 7890
allow-lan: false
listeners:
  - {name: ss-in, type: shadowsocks, port: 18388, listen: "::", cipher: aes-128-gcm, password: p}
  - {name: mixed-in, type: mixed, port: 18001}
  - {name: mixed-local, type: mixed, port: 18002, listen: 127.0.0.1}
proxies:
  - {name: 🇭🇰 HK-SS, type: ss, server: hk.example, port: 8388, cipher: aes-128-gcm, password: p}
  - {name: 🇭🇰 HK-SS2, type: Shadowsocks, server: hk2.example, port: 8388, cipher: aes-128-gcm, password: p}
  - {name: 🇯🇵 JP-Trojan, type: trojan, server: jp.example, port: 443, password: p}
  - {name: 🇸🇬 SG-VMess, type: vmess, server: sg.example, port: 443, uuid: 8e2b0d2c-0000-4000-8000-000000000001, alterId: 0, cipher: auto}
proxy-groups:
  - {name: 🌐 所有节点, type: select, include-all: true}
  - {name: ⚡ 自动, type: url-test, include-all-proxies: true, url: "http://t.example/204", interval: 300}
  - {name: 🎯 SS专线, type: select, proxies: [🇭🇰 HK-SS, 🇭🇰 HK-SS2]}
  - {name: 🛑 拦截, type: select, proxies: [REJECT-DROP, REJECT, PASS, COMPATIBLE, DIRECT]}
rules:
  - DOMAIN-SUFFIX,ads.example,🛑 拦截
  - DOMAIN,ss.example,🎯 SS专线
  - DOMAIN,auto.example,⚡ 自动
  - MATCH,🌐 所有节点
)";

// The oldest profile layout, whose capitalised keys the core no longer reads.
inline constexpr const char* kLegacyProfile = R"(port: 7890
Proxy:
  - {name: old, type: socks5, server: s.example, port: 1080}
Proxy Group:
  - {name: Old, type: select, proxies: [old]}
Rule:
  - MATCH,Old
)";

} // namespace app::test
