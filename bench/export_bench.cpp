// CSV exports of each kind on the large shop (50,000 clients, 75,000 pets,
// 300,000 appointments with their grooming records and sales), each beside
// three baselines:
//   ours     exportRecords through the dispatcher: read, render, write the
//            `.part` file, sync, rename, record the run;
//   bare     the very SELECT it ran, replayed through the plain C API reading
//            every column of every row, no file;
//   sqlite3  the same SELECT through the standard tool, `sqlite3 -csv -header`,
//            writing its file (no renderings of dates, money or weights);
//   disk     writing as many bytes as ours wrote to a new file and syncing it:
//            what the disk alone costs.
// The table at the end gives each median, the rows per second and the size.
//
//   tolvane-export-bench [--benchmark_filter=pets]
//
// The shop is the one the repository benchmark uses (large_shop.h), copied
// afresh into its own temporary folder; every file written is removed again.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bare_replay.h"
#include "large_shop.h"
#include "median_reporter.h"
#include "repository/core/context.h"
#include "repository/core/dispatcher.h"

namespace tolvane::bench {
namespace {

repository::RepositoryContext context;

struct ExportCase {
  std::string kind;
  std::vector<std::string> selects;  // what one export read, bound values written in
  std::filesystem::path select_script;
  std::uint64_t rows = 0;
  std::uintmax_t bytes = 0;
};

// The answer of one export of the case's kind: its path and rowCount.
Json export_once(const ExportCase& export_case) {
  auto result = repository::dispatch_repository_operation(context, "exportRecords", Json::array({export_case.kind}));
  if (!result) throw std::runtime_error(repository::repository_error_display(result.error()));
  return std::move(*result);
}

std::filesystem::path path_of(const Json& answer) { return answer.at("path").get<std::string>(); }

void run_ours(benchmark::State& state, const ExportCase* export_case) {
  for (auto _ : state) {
    const Json answer = export_once(*export_case);
    state.PauseTiming();
    std::filesystem::remove(path_of(answer));
    state.ResumeTiming();
  }
}

void run_bare(benchmark::State& state, const ExportCase* export_case) {
  for (auto _ : state) replay_bare(context.database_file, export_case->selects);
}

void run_sqlite3(benchmark::State& state, const ExportCase* export_case) {
  const auto output = context.exports_directory / "sqlite3.csv";
  const std::string command = fmt::format("sqlite3 -csv -header '{}' < '{}' > '{}'", context.database_file.string(),
                                          export_case->select_script.string(), output.string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sqlite3 failed");
      break;
    }
  }
  std::filesystem::remove(output);
}

void run_disk(benchmark::State& state, const ExportCase* export_case) {
  const std::string bytes(export_case->bytes, 'x');
  const auto output = context.exports_directory / "disk.bin";
  for (auto _ : state) {
    const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(file) == 0;
    if (file >= 0) ::close(file);
    std::filesystem::remove(output);
    if (!written) {
      state.SkipWithError("writing the disk baseline failed");
      break;
    }
  }
}

constexpr const char* kSides[] = {"ours", "bare", "sqlite3", "disk"};

// The console report, then one line per kind with the medians of its four sides.
class ExportReporter : public MedianReporter {
 public:
  explicit ExportReporter(const std::vector<ExportCase>& cases) : cases_(cases) {}

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << fmt::format("\n{:<18} {:>8} {:>8} {:>10} {:>10} {:>12} {:>10} {:>12}\n", "kind", "rows", "MiB",
                             "ours (ms)", "bare (ms)", "sqlite3 (ms)", "disk (ms)", "ours rows/s");
    for (const ExportCase& export_case : cases_) {
      const auto side = [&](const char* name) { return median(export_case.kind + "/" + name); };
      const double ours = side("ours");
      std::cout << fmt::format("{:<18} {:>8} {:>8.1f} {:>10.1f} {:>10.1f} {:>12.1f} {:>10.1f} {:>12.0f}\n",
                               export_case.kind, export_case.rows, static_cast<double>(export_case.bytes) / 1048576.0,
                               ours, side("bare"), side("sqlite3"), side("disk"),
                               ours > 0 ? static_cast<double>(export_case.rows) / (ours / 1000.0) : 0.0);
    }
  }

 private:
  const std::vector<ExportCase>& cases_;
};

// One recorded export of `kind`: its SELECT statements, its size, its rows.
ExportCase record_export(const std::string& kind) {
  ExportCase export_case;
  export_case.kind = kind;
  Json answer;
  const auto statements = record_statements([&] { answer = export_once(export_case); });
  for (const std::string& statement : statements) {
    if (statement.starts_with("SELECT")) export_case.selects.push_back(statement);
  }
  export_case.rows = answer.at("rowCount").get<std::uint64_t>();
  export_case.bytes = std::filesystem::file_size(path_of(answer));
  std::filesystem::remove(path_of(answer));

  export_case.select_script = context.exports_directory / (kind + ".sql");
  std::ofstream script(export_case.select_script);
  for (const std::string& select : export_case.selects) script << select << ";\n";
  return export_case;
}

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  benchmark::Initialize(&argc, argv);
  install_statement_recorder();
  const auto working = working_copy(pristine_large_shop(argv[0]), "tolvane-export-bench");
  context = {working, working.parent_path() / "attachments", working.parent_path() / "exports"};

  static std::vector<ExportCase> cases;
  for (const char* kind : {"clients", "pets", "appointments", "grooming_history", "transactions"})
    cases.push_back(record_export(kind));
  for (const ExportCase& export_case : cases) {
    for (const char* side : kSides) {
      const std::string_view name(side);
      const auto run = name == "ours"      ? run_ours
                       : name == "bare"    ? run_bare
                       : name == "sqlite3" ? run_sqlite3
                                           : run_disk;
      benchmark::RegisterBenchmark((export_case.kind + "/" + side).c_str(), run, &export_case)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }

  ExportReporter reporter(cases);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
