#pragma once
// The large shop kept once per build and copied afresh for each benchmark run,
// so that writes never accumulate:
//
//   const auto pristine = pristine_shop_path(argv[0]);   // TOLVANE_BENCH_SHOP, or large_shop-v<n>.sqlite3 beside it
//   ensure_pristine_shop(pristine);                      // generated on first use
//   const auto database_file = working_copy(pristine, "tolvane-import-bench");

#include <filesystem>
#include <string_view>

namespace tolvane::bench {

std::filesystem::path pristine_shop_path(const char* program);

// Generates the shop at `pristine` unless it is there already.
void ensure_pristine_shop(const std::filesystem::path& pristine);

// A fresh copy of the shop as tolvane.sqlite3 in the emptied folder
// `folder_name` of the temporary directory, brought to the newest schema
// generation as the application does at start-up.
std::filesystem::path working_copy(const std::filesystem::path& pristine, std::string_view folder_name);

}  // namespace tolvane::bench
