#pragma once
// A migrated shop database in a temporary data directory, reached the way the
// page reaches it: operations by name through the repository dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "database/connection.h"
#include "database/migrations.h"
#include "repository/context.h"
#include "repository/dispatcher.h"
#include "support/temp_dir.h"
#include "util/request_text.h"

namespace tolvane::repository::testing {

class ShopDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    auto migrated = database::open_and_migrate_database(context_.database_file);
    ASSERT_TRUE(migrated) << migrated.error().technical_text();
  }

  // Runs `operation` with the JSON text of its argument array.
  RepositoryResult<Json> dispatch(std::string_view operation, std::string_view arguments_text = "[]") const {
    auto arguments = parse_request_text(arguments_text);
    EXPECT_TRUE(arguments) << arguments_text;
    return dispatch_repository_operation(context_, operation, arguments ? *arguments : Json::array());
  }

  // The result of an operation that must succeed.
  Json succeed(std::string_view operation, std::string_view arguments_text = "[]") const {
    auto result = dispatch(operation, arguments_text);
    EXPECT_TRUE(result) << operation << " " << arguments_text << ": " << repository_error_display(result.error());
    return result ? *result : Json();
  }

  // The user sentence of an operation that must fail.
  std::string refusal(std::string_view operation, std::string_view arguments_text = "[]") const {
    auto result = dispatch(operation, arguments_text);
    EXPECT_FALSE(result) << operation << " " << arguments_text << " succeeded: " << (result ? result->dump() : "");
    return result ? std::string() : repository_error_user_message(result.error());
  }

  database::Connection connect() const {
    auto opened = database::open_connection(context_.database_file);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    return std::move(*opened);
  }

  // The first column of the first row of `sql`.
  std::int64_t count(std::string_view sql) const {
    auto connection = connect();
    return connection.query_int64(sql);
  }

  tolvane::testing::TempDir directory_;
  RepositoryContext context_{directory_ / "tolvane.sqlite3", directory_ / "attachments", directory_ / "exports"};
};

}  // namespace tolvane::repository::testing
