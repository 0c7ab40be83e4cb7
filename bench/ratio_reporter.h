#pragma once

// A console reporter that keeps the best real time of each benchmark over its repetitions (the
// run least disturbed by other load on the machine) and prints ratios between benchmarks of the
// same run once they are done.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Iteration) {
                // A benchmark with arguments is known by its name and arguments ("BM_x/1000").
                const std::string name = r.run_name.args.empty()
                                             ? r.run_name.function_name
                                             : r.run_name.function_name + "/" + r.run_name.args;
                const double t = r.GetAdjustedRealTime();
                const auto it = m_times.find(name);
                m_times[name] = it == m_times.end() ? t : std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "what  a/b (goal <= g) met"; without a goal (0) just the ratio. Nothing when either
    // benchmark did not run.
    void ratio(const char* what, const char* a, const char* b, double goal = 0) const {
        const auto ia = m_times.find(a);
        const auto ib = m_times.find(b);
        if (ia == m_times.end() || ib == m_times.end()) {
            return;
        }
        const double r = ia->second / ib->second;
        if (goal > 0) {
            std::printf("%-52s %.3f (goal <= %.2f) %s\n", what, r, goal,
                        r <= goal ? "met" : "MISSED");
        } else {
            std::printf("%-52s %.3f\n", what, r);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace bench
