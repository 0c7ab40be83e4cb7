// A getProxies reply of a large subscription (5,000 nodes, ten region groups and GLOBAL, names
// with emoji and CJK) from the channel's bytes to the typed records: the message read into a
// reply, its data handed on, and the proxies data read out of it, as the client does for each
// refresh of the proxies page. The same text every run.
#include "core/core_service.h"
#include "support/async.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

std::string nameList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        out += (i ? "," : "") + quoted(names[i]);
    }
    return out + "]";
}

// The entries as the core describes them; its map lists groups before nodes, its "all" the other
// way round, as a core that keeps its map hashed does.
QByteArray largeProxiesReply() {
    std::mt19937 rng(42);
    const char* regions[] = {"🇭🇰 香港", "🇯🇵 日本", "🇺🇸 美国",        "🇸🇬 新加坡", "🇹🇼 台湾",
                             "🇰🇷 韩国", "🇬🇧 英国", "🇩🇪 Deutschland", "🇫🇷 France", "🇨🇦 Canada"};
    const char* kinds[] = {"Shadowsocks", "Vmess", "Trojan", "Vless"};
    const char* tags[] = {"IPLC", "专线", "x1.5", "🚀 高速", "Netflix"};
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> byRegion(10);
    std::string nodes;
    for (int i = 0; i < 5000; ++i) {
        const int region = int(rng() % 10);
        char name[128];
        std::snprintf(name, sizeof name, "%s %04d | %s", regions[region], i, tags[rng() % 5]);
        names.emplace_back(name);
        byRegion[size_t(region)].emplace_back(name);
        nodes += "," + quoted(name) + ":{\"name\":" + quoted(name) + ",\"type\":\"" +
                 kinds[rng() % 4] +
                 "\",\"udp\":true,\"xudp\":false,\"tfo\":false,\"alive\":true,\"history\":[],"
                 "\"extra\":{},\"id\":\"\",\"dialer-proxy\":\"\",\"interface\":\"\","
                 "\"mptcp\":false,\"routing-mark\":0,\"smux\":false,\"uot\":false}";
    }
    std::string groups;
    std::vector<std::string> groupNames;
    const auto group = [&](const std::string& name, const std::vector<std::string>& members) {
        groups +=
            (groups.empty() ? "" : ",") + quoted(name) + ":{\"name\":" + quoted(name) +
            ",\"type\":\"Selector\",\"udp\":true,\"history\":[],\"all\":" + nameList(members) +
            ",\"now\":" + quoted(members.front()) +
            ",\"hidden\":false,\"testUrl\":\"https://www.gstatic.com/generate_204\","
            "\"icon\":\"\"}";
        groupNames.push_back(name);
    };
    for (size_t r = 0; r < 10; ++r) {
        group(regions[r], byRegion[r]);
    }
    std::vector<std::string> global = groupNames;
    global.insert(global.end(), names.begin(), names.end());
    group("GLOBAL", global);
    std::vector<std::string> all = names;
    all.insert(all.end(), groupNames.begin(), groupNames.end());
    const std::string text = "{\"id\":\"getProxies#1734000000000\",\"method\":\"getProxies\","
                             "\"data\":{\"proxies\":{" +
                             groups + nodes + "},\"all\":" + nameList(all) + "},\"code\":0}\n";
    return QByteArray::fromStdString(text);
}

void getProxiesReply(benchmark::State& state) {
    const QByteArray message = largeProxiesReply();
    for (auto _ : state) {
        app::ActionResult reply = app::test::await(app::decodeCoreMessage(message));
        // As the service hands the data on and the handler reads it.
        app::CoreReply handed{std::move(reply.data.json()), std::nullopt};
        app::Json data = std::move(handed.data);
        const auto proxies = app::fromJsonValue<app::ProxiesData>(std::move(data));
        if (proxies.all.size() != 5011) {
            state.SkipWithError("the reply lost entries");
            return;
        }
        benchmark::DoNotOptimize(proxies);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * message.size());
}
BENCHMARK(getProxiesReply)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
