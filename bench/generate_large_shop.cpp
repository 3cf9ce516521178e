// Writes the benchmark's large shop into a new database file, for looking at
// it or profiling against it outside the benchmark.
//
//   tolvane-generate-large-shop /tmp/shop.sqlite3 [clients pets appointments]
//   tolvane-generate-large-shop --help

#include <fmt/format.h>

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "large_shop.h"
#include "util/clock.h"

namespace {

void print_usage(std::ostream& out, const char* program) {
  out << "usage: " << program << " DATABASE_FILE [CLIENTS PETS APPOINTMENTS]\n"
      << "Writes a generated shop (by default 50,000 clients, 75,000 pets and 300,000 appointments)\n"
      << "into DATABASE_FILE, which must not exist yet.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    print_usage(std::cout, argv[0]);
    return 0;
  }
  // A path that starts with "-" is an option mistyped, not a file to fill
  // with hundreds of megabytes ("./-name" still names such a file).
  if ((argc != 2 && argc != 5) || std::string_view(argv[1]).starts_with('-')) {
    print_usage(std::cerr, argv[0]);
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
