#pragma once
// Google Benchmark's console report that also keeps the median of each
// benchmark's repetitions by name, for the summary table a program prints
// when it overrides Finalize:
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
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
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

 private:
  std::map<std::string, double> medians_;
};

}  // namespace tolvane::bench
