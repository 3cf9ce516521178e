#pragma once
// Google Benchmark's console report that also keeps the median wall and CPU
// times of each benchmark's repetitions by name (of a single run, its own times), for
// the summary table a program prints when it overrides Finalize:
//
//   class Table : public MedianReporter {
//     void Finalize() override { ConsoleReporter::Finalize(); std::cout << median("search/ours"); }
//   };

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tolvane::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      const bool is_median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool is_only_run = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (is_median || is_only_run) {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        cpu_medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(reports);
  }

 protected:
  // Every median so far, by benchmark name, in the benchmark's time unit.
  [[nodiscard]] const std::map<std::string, double>& medians() const { return medians_; }
  // The median of `name`, or 0 when it did not run.
  [[nodiscard]] double median(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? 0.0 : found->second;
  }
  // The median CPU time of `name` (the figure to read on a loaded machine), or 0.
  [[nodiscard]] double cpu_median(const std::string& name) const {
    const auto found = cpu_medians_.find(name);
    return found == cpu_medians_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> cpu_medians_;
};

}  // namespace tolvane::bench
