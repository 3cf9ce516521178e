// Repository operations on a large shop, each measured twice: through
// dispatch_repository_operation as the page reaches it ("ours"), and as the
// bare replay of the very statements that operation ran ("bare"). The table
// printed at the end gives both medians and their ratio, our overhead. The
// bare side prepares every statement afresh (its values are written into the
// recorded text), so where an operation runs one statement thousands of
// times, as the snapshot does, ours can come out faster.
//
//   tolvane-repository-bench [--benchmark_filter=search] [--benchmark_repetitions=9]
//
// The shop is generated once (50,000 clients, 75,000 pets, 300,000
// appointments with their service lines, grooming records and sales) into
// TOLVANE_BENCH_SHOP, by default large_shop.sqlite3 beside
// the program, and copied afresh for every run, so writes never accumulate.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bare_replay.h"
#include "database/connection.h"
#include "large_shop.h"
#include "repository/core/context.h"
#include "repository/core/dispatcher.h"
#include "repository/core/time.h"

namespace tolvane::bench {
namespace {

struct BenchOperation {
  std::string label;      // "searchGlobal/name"
  std::string operation;  // "searchGlobal"
  Json arguments;
  std::vector<std::string> statements;  // recorded from one run of the operation
  // Run untimed before each bare replay of a write, so that the replay does
  // not clash with the rows the recorded run (or the previous replay) left.
  std::string undo_before_replay = {};
};

repository::RepositoryContext context;

void run_ours(benchmark::State& state, const BenchOperation* operation) {
  for (auto _ : state) {
    auto result = repository::dispatch_repository_operation(context, operation->operation, operation->arguments);
    if (!result) {
      state.SkipWithError(repository::repository_error_display(result.error()).c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

void run_bare(benchmark::State& state, const BenchOperation* operation) {
  for (auto _ : state) {
    if (!operation->undo_before_replay.empty()) {
      state.PauseTiming();
      replay_bare(context.database_file, {operation->undo_before_replay});
      state.ResumeTiming();
    }
    replay_bare(context.database_file, operation->statements);
  }
}

// The console report, followed by a table of the medians of each operation.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(reports);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << fmt::format("\n{:<24} {:>14} {:>14} {:>8}\n", "operation", "ours (ms)", "bare (ms)", "ratio");
    for (const auto& [name, ours] : medians_) {
      if (!name.ends_with("/ours")) continue;
      const std::string label = name.substr(0, name.size() - 5);
      const auto bare = medians_.find(label + "/bare");
      if (bare == medians_.end()) continue;
      std::cout << fmt::format("{:<24} {:>14.3f} {:>14.3f} {:>8.2f}\n", label, ours, bare->second, ours / bare->second);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

std::filesystem::path pristine_shop_path(const char* program) {
  if (const char* configured = std::getenv("TOLVANE_BENCH_SHOP")) return configured;
  return std::filesystem::absolute(program).parent_path() / "large_shop.sqlite3";
}

void ensure_pristine_shop(const std::filesystem::path& pristine) {
  if (std::filesystem::exists(pristine)) return;
  std::cerr << "Generating the large shop at " << pristine << " ...\n";
  const auto started = std::chrono::steady_clock::now();
  const auto partial = std::filesystem::path(pristine).concat(".part");
  std::filesystem::remove(partial);
  generate_large_shop(partial, LargeShopSize{}, repository::now_unix_ms());
  std::filesystem::rename(partial, pristine);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cerr << fmt::format("Generated in {:.1f} s\n", seconds);
}

// A fresh working copy of the shop in its own folder.
std::filesystem::path working_copy(const std::filesystem::path& pristine) {
  const auto folder = std::filesystem::temp_directory_path() / "tolvane-repository-bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto copy = folder / "tolvane.sqlite3";
  std::filesystem::copy_file(pristine, copy);
  return copy;
}

// The public id of a client in the middle of the book, as the page would hold it.
std::string sample_client_id() {
  auto connection = database::open_connection(context.database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  auto select = connection->prepare(
      "SELECT public_id FROM clients WHERE account_status='active' ORDER BY id LIMIT 1 "
      "OFFSET 25000");
  if (!select.step()) throw std::runtime_error("the shop has too few clients");
  return select.column_text(0);
}

std::vector<BenchOperation> bench_operations() {
  const Json new_client = {
      {"firstName", "Maren"},
      {"lastName", "Olsen"},
      {"primaryPhone", "(512) 555-0142"},
      {"email", "maren.olsen@example.com"},
      {"address", {{"street", "12 Oak St"}, {"city", "Austin"}, {"state", "TX"}, {"postalCode", "78701"}}},
      {"preferredContactMethod", "sms"},
  };
  return {
      {"searchGlobal/name", "searchGlobal", Json::array({"mia ross"}), {}},
      {"searchGlobal/phone", "searchGlobal", Json::array({"512 55"}), {}},
      {"searchClients", "searchClients", Json::array({"ross"}), {}},
      {"searchPets", "searchPets", Json::array({"bisc"}), {}},
      {"getClient", "getClient", Json::array({sample_client_id()}), {}},
      {"createClient", "createClient", Json::array({new_client}), {}},
      {"getSnapshot", "getSnapshot", Json::array(), {}},
  };
}

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  benchmark::Initialize(&argc, argv);
  install_statement_recorder();

  const auto pristine = pristine_shop_path(argv[0]);
  ensure_pristine_shop(pristine);
  const auto working = working_copy(pristine);
  context = {working, working.parent_path() / "attachments", working.parent_path() / "exports"};

  static std::vector<BenchOperation> operations = bench_operations();
  for (BenchOperation& operation : operations) {
    tolvane::Json recorded_result;
    operation.statements = record_statements([&] {
      auto result =
          tolvane::repository::dispatch_repository_operation(context, operation.operation, operation.arguments);
      if (!result) {
        throw std::runtime_error(operation.label +
                                 " failed: " + tolvane::repository::repository_error_display(result.error()));
      }
      recorded_result = std::move(*result);
    });
    // The replay re-inserts the recorded client's phone row (its client row is new each time).
    if (operation.operation == "createClient") {
      operation.undo_before_replay =
          fmt::format("DELETE FROM client_phones WHERE client_id=(SELECT id FROM clients WHERE public_id='{}')",
                      recorded_result.at("id").get<std::string>());
    }
    for (const char* side : {"ours", "bare"}) {
      const bool ours = std::string_view(side) == "ours";
      benchmark::RegisterBenchmark((operation.label + "/" + side).c_str(), ours ? run_ours : run_bare, &operation)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(9)
          ->ReportAggregatesOnly(true);
    }
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
