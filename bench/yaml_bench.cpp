// Reading and writing a large Clash subscription (5,000 proxies, 30,000 rules).
//   reading: our reader into Json against a bare libyaml event pass over the same text;
//   writing: our emitter against yaml-cpp's emitter on the same content.
// The ratios are printed after the runs.

#include "common/data/yaml_reader.h"
#include "common/data/yaml_writer.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>
#include <yaml.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using app::Json;

std::string subscription() {
    std::mt19937 rng(42);
    auto pick = [&](std::initializer_list<const char*> xs) {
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
    for (int i = 0; i < 5000; ++i) {
        const int region = int(rng() % 10);
        char name[128];
        std::snprintf(name, sizeof name, "%s %04d | %s", regions[region], i,
                      pick({"IPLC", "专线", "x1.5", "🚀 高速", "Netflix"}).c_str());
        names.push_back(name);
        byRegion[region].push_back(name);
        const std::string type = pick({"ss", "vmess", "trojan", "vless"});
        const std::string server = "node" + std::to_string(i) + "." +
                                   pick({"example.com", "cdn.example.net", "proxy.example.org"});
        const std::string port = std::to_string(10000 + rng() % 50000);
        char uuid[64];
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
    for (size_t i = 0; i < names.size(); i += 3) {
        out += "      - " + names[i] + "\n";
    }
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
    out += "  - MATCH,Proxy\n";
    return out;
}

const std::string& text() {
    static const std::string t = subscription();
    return t;
}

const Json& content() {
    static const Json j = app::parseYaml(std::string_view(text()));
    return j;
}

void BM_LibyamlEvents(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        yaml_parser_t parser;
        yaml_parser_initialize(&parser);
        yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(t.data()),
                                     t.size());
        size_t events = 0;
        for (bool done = false; !done;) {
            yaml_event_t ev;
            if (!yaml_parser_parse(&parser, &ev)) {
                state.SkipWithError("libyaml failed");
                break;
            }
            done = ev.type == YAML_STREAM_END_EVENT;
            ++events;
            yaml_event_delete(&ev);
        }
        yaml_parser_delete(&parser);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.size()));
}
BENCHMARK(BM_LibyamlEvents)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Reading only: the document is freed outside the timed part.
void BM_ReadIntoJson(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        Json j = app::parseYaml(std::string_view(t));
        benchmark::DoNotOptimize(j);
        state.PauseTiming();
        j = Json();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.size()));
}
BENCHMARK(BM_ReadIntoJson)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Reading and freeing the document again.
void BM_ReadIntoJsonAndFree(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        Json j = app::parseYaml(std::string_view(t));
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.size()));
}
BENCHMARK(BM_ReadIntoJsonAndFree)->Unit(benchmark::kMillisecond)->Repetitions(7);

void emitWithYamlCpp(YAML::Emitter& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::object:
        out << YAML::BeginMap;
        for (const auto& [k, x] : v.items()) {
            out << YAML::Key << k << YAML::Value;
            emitWithYamlCpp(out, x);
        }
        out << YAML::EndMap;
        break;
    case Json::value_t::array:
        out << YAML::BeginSeq;
        for (const auto& x : v) {
            emitWithYamlCpp(out, x);
        }
        out << YAML::EndSeq;
        break;
    case Json::value_t::string:
        out << v.get_ref<const std::string&>();
        break;
    case Json::value_t::boolean:
        out << v.get<bool>();
        break;
    case Json::value_t::number_integer:
        out << v.get<int64_t>();
        break;
    case Json::value_t::number_unsigned:
        out << v.get<uint64_t>();
        break;
    case Json::value_t::number_float:
        out << v.get<double>();
        break;
    default:
        out << YAML::Null;
        break;
    }
}

void BM_WriteYamlCpp(benchmark::State& state) {
    const Json& j = content();
    size_t bytes = 0;
    for (auto _ : state) {
        YAML::Emitter out;
        emitWithYamlCpp(out, j);
        bytes = out.size();
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_WriteYamlCpp)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_WriteOurs(benchmark::State& state) {
    const Json& j = content();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = app::yaml().encodeUtf8(j);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    text();
    content();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nsubscription: %.2f MB\n", double(text().size()) / 1e6);
    reporter.ratio("read into Json / bare libyaml event pass", "BM_ReadIntoJson",
                   "BM_LibyamlEvents", 1.5);
    reporter.ratio("read and free / bare libyaml event pass", "BM_ReadIntoJsonAndFree",
                   "BM_LibyamlEvents");
    reporter.ratio("our emitter / yaml-cpp emitter", "BM_WriteOurs", "BM_WriteYamlCpp", 0.25);
    benchmark::Shutdown();
    return 0;
}
