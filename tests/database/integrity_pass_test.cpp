#include "database/integrity_pass.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "database/connection.h"
#include "database/database_test_support.h"

namespace tolvane::database {
namespace {

using testing::detached_copy;
using testing::first_integrity_row;
using testing::migrated_connection;
using testing::TemporaryDirectory;

// The file's header claims free pages it does not have: the page accounting
// of the whole-file check finds it, no table's own check does.
void claim_free_pages(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::array<unsigned char, 4> five{0, 0, 0, 5};  // the header's free page count
  ASSERT_EQ(::pwrite(fd, five.data(), five.size(), 36), 4);
  ::close(fd);
}

TEST(ChecksPassSideBySide, EachFaultIsFoundByThePartThatLooksForIt) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;  // on a closed, migrated shop
    bool clean;
    bool one_connection_integrity_ok;  // what PRAGMA integrity_check alone says of it
  };
  const Case cases[] = {
      {"a sound shop with a client",
       [](const auto& path) {
         testing::connect(path).exec("INSERT INTO clients (first_name, last_name) VALUES ('Ada', 'Byron')");
       },
       true, true},
      {"free pages claimed in the header", claim_free_pages, false, false},
      {"an index that lacks its table's rows", testing::write_shop_with_a_wrong_index, false, false},
      {"a pet whose client is gone",
       [](const auto& path) {
         Connection connection = testing::connect(path);
         testing::insert_orphan_pet(connection);
       },
       false, true},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    const auto path = directory / "tolvane.sqlite3";
    (void)migrated_connection(path);
    c.damage(path);
    const auto copy = detached_copy(path);
    EXPECT_EQ(checks_pass_side_by_side(copy), c.clean) << c.name;
    EXPECT_EQ(first_integrity_row(copy) == "ok", c.one_connection_integrity_ok) << c.name;
  }
}

TEST(ChecksPassSideBySide, AFileThatCannotBeOpenedDoesNotPass) {
  TemporaryDirectory directory;
  EXPECT_FALSE(checks_pass_side_by_side(directory / "missing.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(directory / "missing.sqlite3"));
}

}  // namespace
}  // namespace tolvane::database
