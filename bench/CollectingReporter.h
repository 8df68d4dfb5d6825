#pragma once
// Google Benchmark's console output, plus the median wall time (microseconds) of every benchmark
// kept for the table printed at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>

namespace talvo::bench {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}  // plain text, fit for logs

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;  // without "/iterations:N"
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && medians_.count(name)) continue;
            if (median) medians_.insert(name);
            microseconds[name] = run.GetAdjustedRealTime();  // every benchmark here is in microseconds
        }
    }

    std::map<std::string, double> microseconds;

private:
    std::set<std::string> medians_;
};

}  // namespace talvo::bench
