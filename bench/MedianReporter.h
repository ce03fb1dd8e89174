// The console reporter of our benchmarks, keeping each benchmark's time for
// the ratios they print: the median over the repetitions when there are
// several, else the one run's.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !medians.contains(run.run_name.function_name))
                single[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double timeOf(const std::string& name) const {
        if (auto found = medians.find(name); found != medians.end()) return found->second;
        auto found = single.find(name);
        return found == single.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> single, medians;
};
