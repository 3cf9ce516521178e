#pragma once
// A large, realistic shop written straight into a migrated database file: the
// data set the repository benchmarks run against.
//
//   LargeShopSize size;                       // 50,000 clients, 75,000 pets, 300,000 appointments
//   generate_large_shop("/tmp/shop.sqlite3", size);
//
// The content follows from a fixed seed, so two runs write the same shop
// (public ids and time stamps aside). Eight groomers share the appointment
// book; each appointment has its service line; each completed one its grooming
// record and its paid sale; one pet in fifty has an active recurring series.
// The groomers take a lunch break every day but Sunday and a week of vacation
// a year, and the shop closes on a few holidays. Everything is inserted with prepared
// statements in one transaction; the schema's triggers keep the search
// projection in step as they would for the application's own writes.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tolvane::bench {

// Raised whenever the generator writes a different shop, so that a shop kept
// from an earlier version is not taken for the current one.
inline constexpr int kLargeShopVersion = 2;

// The sales tax rate every taxable line of the large shop is booked at.
inline constexpr std::int64_t kLargeShopTaxBasisPoints = 825;

struct LargeShopSize {
  int clients = 50'000;
  int pets = 75'000;  // every client has one; the rest go to random owners
  int appointments = 300'000;
};

// Creates and migrates `database_file` (which must not exist yet) and fills
// it. `now_unix_ms` anchors the appointment book: three years back, two
// months ahead. Throws std::runtime_error on failure.
void generate_large_shop(const std::filesystem::path& database_file, const LargeShopSize& size,
                         std::int64_t now_unix_ms);

// The benchmarks' shop: TOLVANE_BENCH_SHOP, by default
// large_shop-v<version>.sqlite3 beside `program`, generated first (anchored
// at the present) when it does not exist yet.
std::filesystem::path pristine_large_shop(const char* program);

// A fresh copy of `pristine` as tolvane.sqlite3 in the emptied temporary
// folder `folder_name`-{process id}, brought to the newest schema generation
// as the application does at start-up; the folder is removed when the program
// exits. Writes never reach the pristine shop.
std::filesystem::path working_copy(const std::filesystem::path& pristine, std::string_view folder_name);

}  // namespace tolvane::bench
