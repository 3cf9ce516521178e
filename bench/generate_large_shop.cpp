// Writes the benchmark's large shop into a new database file, for looking at
// it or profiling against it outside the benchmark.
//
//   tolvane-generate-large-shop /tmp/shop.sqlite3 [clients pets appointments]

#include <fmt/format.h>

#include <exception>
#include <iostream>
#include <string>

#include "large_shop.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::cerr << "usage: " << argv[0] << " DATABASE_FILE [CLIENTS PETS APPOINTMENTS]\n";
    return 2;
  }
  tolvane::bench::LargeShopSize size;
  try {
    if (argc == 5) size = {std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4])};
    tolvane::bench::generate_large_shop(argv[1], size, tolvane::now_unix_ms());
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cout << fmt::format("{} clients, {} pets and {} appointments written to {}\n", size.clients, size.pets,
                           size.appointments, argv[1]);
  return 0;
}
