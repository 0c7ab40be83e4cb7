// Reading a parsed profile as the core returns it (5,000 proxies, 30,000 rule lines, the groups
// and providers of a large subscription) into ClashConfig, text to records, against a plain
// nlohmann::json parse of the same text. The 30,000 rules take fresh ids, which the id generator
// hands out at most 4,096 a millisecond: about 7.3 ms of any read. The ratios are printed after
// the runs.

#include "models/clash_config.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>

namespace {

using app::Json;

// Builds the profile on the first call and returns the same string afterwards, so every benchmark
// reads identical bytes and later calls cost little more than a check of the static.
const std::string& text() {
    static const std::string parsed = [] {
        // The fixed seed makes the pseudo-random choices repeat from run to run; adding or
        // removing a draw shifts every choice after it.
        std::mt19937 rng(7);
        // Takes one entry by remainder, so the list must not be empty: a size of zero would divide
        // by zero.
        const auto pick = [&](std::initializer_list<const char*> xs) {
            return std::string(xs.begin()[rng() % xs.size()]);
        };
        const char* regions[] = {"🇭🇰 香港", "🇯🇵 日本", "🇺🇸 美国",        "🇸🇬 新加坡", "🇹🇼 台湾",
                                 "🇰🇷 韩国", "🇬🇧 英国", "🇩🇪 Deutschland", "🇫🇷 France", "🇨🇦 Canada"};
        Json profile = Json::object();
        Json proxies = Json::array();
        // Keyed by region index, so the groups below come out in the order of the regions table,
        // and a region that drew no proxy gets no group.
        std::map<int, Json> byRegion;
        for (int i = 0; i < 5000; ++i) {
            const int region = int(rng() % 10);
            // The index makes every name unique even when region and suffix repeat, for example
            // "🇯🇵 日本 17 | IPLC". The groups refer to proxies by this exact string.
            const std::string name = std::string(regions[region]) + " " + std::to_string(i) +
                                     " | " + pick({"IPLC", "专线", "x1.5", "Netflix"});
            // A new map entry starts as a null value, which push_back turns into an array.
            byRegion[region].push_back(name);
            const std::string type = pick({"ss", "vmess", "trojan", "vless"});
            // Ports fall between 10000 and 59999. The nested pairs become an object because each
            // inner list has two elements and starts with a string.
            Json proxy = {{"name", name},
                          {"type", type},
                          {"server", "node" + std::to_string(i) + ".example.com"},
                          {"port", 10000 + int(rng() % 50000)},
                          {"udp", true},
                          {"skip-cert-verify", bool(rng() % 2)}};
            // Only ss entries carry a cipher and password; the other three types share one shape,
            // with ws-opts present whichever network was drawn, so records differ in their keys.
            if (type == "ss") {
                proxy["cipher"] = "aes-256-gcm";
                proxy["password"] = std::to_string(rng()) + std::to_string(rng());
            } else {
                proxy["uuid"] = std::to_string(rng()) + "-" + std::to_string(rng());
                proxy["network"] = pick({"ws", "grpc", "tcp"});
                proxy["ws-opts"] = {{"path", "/ray"}, {"headers", {{"Host", "cdn.example.net"}}}};
            }
            proxies.push_back(std::move(proxy));
        }
        Json groups = Json::array();
        Json all = Json::array();
        for (const auto& [region, names] : byRegion) {
            // Collects the group names, not the proxies, so the selector further down refers to
            // other groups.
            all.push_back(regions[region]);
            groups.push_back({{"name", regions[region]},
                              {"type", "url-test"},
                              {"proxies", names},
                              {"url", "https://www.gstatic.com/generate_204"},
                              {"interval", 300}});
        }
        Json selector = Json::object();
        selector["name"] = "Proxy";
        selector["type"] = "select";
        selector["proxies"] = all;
        // Put in front only after the loop, because its member list is complete only then.
        groups.insert(groups.begin(), std::move(selector));
        Json rules = Json::array();
        for (int i = 0; i < 30000; ++i) {
            // Drawn for every rule, even for the kinds that don't use the host.
            const std::string host = "host" + std::to_string(i) + "." +
                                     pick({"example.com", "example.net", "example.org"});
            // Eight about equally likely outcomes, with default taking the value 7.
            switch (rng() % 8) {
            case 0:
                rules.push_back("DOMAIN-SUFFIX," + host + ",Proxy");
                break;
            case 1:
                rules.push_back("DOMAIN," + host + ",DIRECT");
                break;
            case 2:
                rules.push_back("DOMAIN-KEYWORD,kw" + std::to_string(i) + ",REJECT");
                break;
            case 3:
                rules.push_back("IP-CIDR," + std::to_string(rng() % 224) + "." +
                                std::to_string(rng() % 256) + ".0.0/16,DIRECT,no-resolve");
                break;
            case 4:
                rules.push_back("GEOIP,CN,DIRECT");
                break;
            case 5:
                rules.push_back("PROCESS-NAME,app" + std::to_string(i) + ".exe,Proxy");
                break;
            case 6:
                // The commas inside the parentheses belong to the nested conditions, so this kind
                // can't be read by splitting at every comma.
                rules.push_back("AND,((DOMAIN-SUFFIX," + host + "),(NETWORK,UDP)),REJECT");
                break;
            default:
                // The remainder keeps the names within set0 to set19, the same twenty that are
                // declared as rule providers below; change both counts together.
                rules.push_back("RULE-SET,set" + std::to_string(i % 20) + ",Proxy");
                break;
            }
        }
        // This closing rule brings the total to 30,001, the count BM_ClashConfigFromText checks.
        rules.push_back("MATCH,Proxy");
        profile["proxies"] = std::move(proxies);
        profile["proxy-groups"] = std::move(groups);
        profile["rules"] = std::move(rules);
        profile["proxy-providers"] = Json::object();
        Json ruleProviders = Json::object();
        for (int i = 0; i < 20; ++i) {
            ruleProviders["set" + std::to_string(i)] = {{"type", "http"}, {"behavior", "domain"}};
        }
        profile["rule-providers"] = std::move(ruleProviders);
        profile["sub-rules"] = Json::object();
        // Without an indent argument dump() writes compact JSON, so the parsers spend no time on
        // layout whitespace.
        return profile.dump();
    }();
    return parsed;
}

void BM_NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        // The parsed document is a temporary, so freeing it is timed together with the parse.
        benchmark::DoNotOptimize(nlohmann::json::parse(text()));
    }
    // Needs the total over all iterations, not the size of one pass, for the reported bytes per
    // second to be right.
    state.SetBytesProcessed(int64_t(state.iterations() * text().size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_OrderedParse(benchmark::State& state) {
    for (auto _ : state) {
        // Same text through app::Json, which separates the cost of that document type from the
        // cost of building records.
        benchmark::DoNotOptimize(Json::parse(text()));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text().size()));
}
BENCHMARK(BM_OrderedParse)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_ClashConfigFromText(benchmark::State& state) {
    for (auto _ : state) {
        const auto config = app::ClashConfig::fromJsonText(text());
        // Guards against a fast time earned by dropping data: 30,000 generated rules plus the
        // final MATCH, and 5,000 proxies.
        if (config.rules.size() != 30001 || config.proxies.size() != 5000) {
            state.SkipWithError("unexpected profile");
        }
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text().size()));
}
BENCHMARK(BM_ClashConfigFromText)->Unit(benchmark::kMillisecond)->Repetitions(7);

// The same through a whole ordered_json document first, for comparison.
void BM_ClashConfigFromDocument(benchmark::State& state) {
    for (auto _ : state) {
        // Parses the full document before any record is made, and its destruction also falls
        // within the timed iteration.
        benchmark::DoNotOptimize(app::recordFromJson<app::ClashConfig>(Json::parse(text())));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text().size()));
}
BENCHMARK(BM_ClashConfigFromDocument)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the profile before any timing starts; otherwise the first benchmark to run would pay
    // for generating it.
    text();
    bench::RatioReporter reporter;
    // The reporter receives the results here, so the ratio calls must come after this one.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nparsed profile: %.2f MB\n", double(text().size()) / 1e6);
    // The last argument is the goal for the ratio: with 2.0, a plain parse of 40 ms allows 80 ms
    // for the read into records.
    reporter.ratio("ClashConfig from text / nlohmann::json::parse", "BM_ClashConfigFromText",
                   "BM_NlohmannParse", 2.0);
    reporter.ratio("ClashConfig via ordered_json / nlohmann::json::parse",
                   "BM_ClashConfigFromDocument", "BM_NlohmannParse", 2.0);
    reporter.ratio("ordered_json parse / nlohmann::json::parse", "BM_OrderedParse",
                   "BM_NlohmannParse", 1.5);
    benchmark::Shutdown();
    return 0;
}
