#pragma once
// A migrated shop database reached through the repository dispatcher, with
// short ways to create clients and read what a write left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "database/connection.h"
#include "database/migrations.h"
#include "repository/dispatcher.h"
#include "support/temp_dir.h"

namespace tolvane::repository::testing {

class ClientDatabase {
 public:
  ClientDatabase() {
    const auto migrated = database::open_and_migrate_database(context_.database_file);
    EXPECT_TRUE(migrated.has_value()) << migrated.error().technical_text();
  }

  const RepositoryContext& context() const { return context_; }

  RepositoryResult<Json> dispatch(std::string_view operation, const Json& arguments) const {
    return dispatch_repository_operation(context_, operation, arguments);
  }

  // The result of an operation expected to succeed.
  Json ok(std::string_view operation, const Json& arguments) const {
    auto result = dispatch(operation, arguments);
    EXPECT_TRUE(result) << operation << " " << arguments.dump() << ": " << repository_error_display(result.error());
    return result ? *result : Json();
  }

  // The user sentence of an operation expected to fail.
  std::string sentence(std::string_view operation, const Json& arguments) const {
    auto result = dispatch(operation, arguments);
    EXPECT_FALSE(result) << operation << " " << arguments.dump() << " succeeded";
    return result ? std::string() : repository_error_user_message(result.error());
  }

  // A valid createClient record with `changes` laid over it.
  static Json client_input(const Json& changes = Json::object()) {
    Json input = {
        {"firstName", "Ada"},
        {"lastName", "Lovelace"},
        {"primaryPhone", "(555) 010-0123"},
        {"address", {{"street", "1 Analytical Way"}, {"city", "London"}, {"state", "LN"}, {"postalCode", "N1"}}},
        {"preferredContactMethod", "sms"}};
    input.update(changes);
    return input;
  }

  // Creates a client and returns its JSON answer.
  Json create_client(const Json& changes = Json::object()) const {
    return ok("createClient", Json::array({client_input(changes)}));
  }

  database::Connection connect() const {
    auto opened = database::open_connection(context_.database_file);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    return std::move(*opened);
  }

  std::int64_t count(std::string_view sql) const { return connect().query_int64(sql); }

  // A text column of the clients row with public id `client_id`.
  std::string client_column(const std::string& client_id, std::string_view column) const {
    auto connection = connect();
    auto select = connection.prepare("SELECT " + std::string(column) + " FROM clients WHERE public_id = ?1");
    select.bind_text(1, client_id);
    EXPECT_TRUE(select.step()) << client_id;
    return select.column_text(0);
  }

  void execute(std::string_view sql, const std::string& client_id) const {
    auto connection = connect();
    connection.prepare(sql).bind_all(client_id).run();
  }

  // A pet of the client, inserted directly (the pet operations are not needed here).
  void insert_pet(const std::string& client_id, std::string_view name, std::string_view status = "active") const {
    auto connection = connect();
    connection
        .prepare(
            "INSERT INTO pets (client_id, name, status, archived_at) SELECT id, ?2, ?3, "
            "CASE WHEN ?3 = 'active' THEN NULL ELSE 1 END FROM clients WHERE public_id = ?1")
        .bind_all(client_id, name, status)
        .run();
  }

 private:
  tolvane::testing::TempDir directory_;
  RepositoryContext context_{directory_ / "tolvane.sqlite3", directory_ / "attachments", directory_ / "exports"};
};

}  // namespace tolvane::repository::testing
