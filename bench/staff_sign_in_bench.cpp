// Quick login in a shop of 25 active members, each with a PIN: the PIN of the
// last member to be tried, and a PIN nobody has. Quick login verifies the
// candidates' Argon2id hashes on the available cores at once; beside it, the
// same 25 verifications one after the other, as a sequential search would run
// them before reaching the last member.
//
//   tolvane-staff-sign-in-bench [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/migrations.h"
#include "repository/staff/staff_credentials.h"
#include "repository/staff/staff_records.h"
#include "repository/staff/staff_sign_in.h"

namespace tolvane::bench {
namespace {

constexpr int kMembers = 25;

struct StaffShop {
  std::filesystem::path database_file;
  std::string last_pin;
  std::vector<std::string> pin_hashes;  // in the order quick login tries them
};

StaffShop make_staff_shop(const std::filesystem::path& directory) {
  std::filesystem::remove_all(directory);
  StaffShop shop{directory / "tolvane.sqlite3", {}, {}};
  if (auto migrated = database::open_and_migrate_database(shop.database_file); !migrated)
    throw std::runtime_error(migrated.error().technical_text());
  for (int member = 0; member < kMembers; ++member) {
    repository::StaffWriteInput input;
    input.first_name = fmt::format("Groomer {}", member);
    input.role = member == 0 ? "owner_admin" : "groomer";
    auto created = repository::create_staff(shop.database_file, input);
    if (!created) throw std::runtime_error(repository::repository_error_display(created.error()));
    shop.last_pin = fmt::format("{}", 4000 + member);
    if (auto set = repository::set_staff_pin(shop.database_file, created->id, shop.last_pin); !set)
      throw std::runtime_error(repository::repository_error_display(set.error()));
  }
  auto connection = database::open_connection(shop.database_file);
  if (!connection) throw std::runtime_error(connection.error().technical_text());
  auto select = connection->prepare("SELECT pin_hash FROM staff_credentials ORDER BY staff_id");
  while (select.step()) shop.pin_hashes.push_back(select.column_text(0));
  return shop;
}

const StaffShop& staff_shop() {
  static const StaffShop shop = make_staff_shop(std::filesystem::temp_directory_path() / "tolvane-staff-sign-in-bench");
  return shop;
}

void quick_login_with(benchmark::State& state, const std::string& pin, bool expect_member) {
  const StaffShop& shop = staff_shop();
  for (auto _ : state) {
    auto member = repository::quick_login(shop.database_file, pin);
    if (!member || member->has_value() != expect_member) {
      state.SkipWithError("quick login did not answer as expected");
      break;
    }
    benchmark::DoNotOptimize(member);
  }
}

void BM_QuickLoginLastMember(benchmark::State& state) { quick_login_with(state, staff_shop().last_pin, true); }
void BM_QuickLoginMiss(benchmark::State& state) { quick_login_with(state, "0000", false); }

void BM_SequentialVerificationLastMember(benchmark::State& state) {
  const StaffShop& shop = staff_shop();
  for (auto _ : state) {
    std::size_t matched = 0;
    for (const std::string& hash : shop.pin_hashes) {
      auto verified = repository::verify_secret_phc(hash, shop.last_pin);
      if (verified && *verified) break;
      ++matched;
    }
    if (matched != shop.pin_hashes.size() - 1) {
      state.SkipWithError("the last member's PIN was not found last");
      break;
    }
  }
}

BENCHMARK(BM_QuickLoginLastMember)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuickLoginMiss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequentialVerificationLastMember)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolvane::bench

BENCHMARK_MAIN();
