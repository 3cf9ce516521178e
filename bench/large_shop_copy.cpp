/*
 * Finds the shop's file, generates it when it is missing, and gives a run its own migrated copy to
 * write to. The functions share nothing but the path: ensure_pristine_shop has to come before
 * working_copy, which copies the file without looking whether it is there.
 */
#include "large_shop_copy.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "database/migrations.h"
#include "large_shop.h"
#include "repository/core/time.h"

namespace tolvane::bench {

std::filesystem::path pristine_shop_path(const char* program) {
  if (const char* configured = std::getenv("TOLVANE_BENCH_SHOP")) return configured;
  return std::filesystem::absolute(program).parent_path() / fmt::format("large_shop-v{}.sqlite3", kLargeShopVersion);
}

void ensure_pristine_shop(const std::filesystem::path& pristine) {
  if (std::filesystem::exists(pristine)) return;
  std::cerr << "Generating the large shop at " << pristine << " ...\n";
  const auto started = std::chrono::steady_clock::now();
  // Built under a second name and renamed once complete, so that an interrupted run leaves only
  // the .part file, which the existence check above does not take for a finished shop.
  const auto partial = std::filesystem::path(pristine).concat(".part");
  std::filesystem::remove(partial);
  generate_large_shop(partial, LargeShopSize{}, repository::now_unix_ms());
  std::filesystem::rename(partial, pristine);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cerr << fmt::format("Generated in {:.1f} s\n", seconds);
}

std::filesystem::path working_copy(const std::filesystem::path& pristine, std::string_view folder_name) {
  const auto folder = std::filesystem::temp_directory_path() / folder_name;
  // Clears an earlier run's database along with any WAL file beside it; copy_file would also throw
  // if its target still existed.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto copy = folder / "tolvane.sqlite3";
  std::filesystem::copy_file(pristine, copy);
  if (auto migrated = database::open_and_migrate_database(copy); !migrated)
    throw std::runtime_error(migrated.error().technical_text());
  return copy;
}

}  // namespace tolvane::bench
