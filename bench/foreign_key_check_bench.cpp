// Start-up's check that every row names records that are there, on the large
// shop (50,000 clients, 75,000 pets, 300,000 appointments with their grooming
// records and sales), beside its baseline:
//   ours  check_rows_side_by_side, as start-up runs it when the file
//         was not left as Tolvane left it (after a crash, an update of the
//         schema, another program's write), with the rows' own constraints
//         checked meanwhile;
//   bare  SQLite's own pragma_foreign_key_check over every table on one
//         connection with the same page cache and memory map.
// Real time: start-up's window waits for the whole check.
//
//   tolvane-foreign-key-check-bench [--benchmark_repetitions=5]
//
// The shop is the one the repository benchmark uses (large_shop.h), copied
// afresh into its own temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "database/connection.h"
#include "database/foreign_key_pass.h"
#include "large_shop.h"

namespace tolvane::bench {
namespace {

std::filesystem::path shop;

database::Connection opened_shop() {
  auto connection = database::open_connection(shop);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  return std::move(*connection);
}

void ours(benchmark::State& state) {
  database::Connection connection = opened_shop();
  for (auto _ : state) {
    if (!database::check_rows_side_by_side(connection, shop)) state.SkipWithError("the shop holds a violation");
  }
}

void bare(benchmark::State& state) {
  database::Connection connection = opened_shop();
  database::read_in_bulk(connection);
  for (auto _ : state) {
    if (connection.prepare("SELECT 1 FROM pragma_foreign_key_check LIMIT 1").step())
      state.SkipWithError("the shop holds a violation");
  }
}

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  benchmark::Initialize(&argc, argv);
  shop = working_copy(pristine_large_shop(argv[0]), "tolvane-foreign-key-check-bench");
  for (const auto& [name, run] : {std::pair{"foreign_keys/ours", &ours}, std::pair{"foreign_keys/bare", &bare}})
    benchmark::RegisterBenchmark(name, run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
