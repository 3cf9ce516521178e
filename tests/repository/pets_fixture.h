#pragma once
// A shop database with an attachments folder, for the tests of pets, their
// warnings, photos and attached files. Operations run through the dispatcher,
// as the page calls them; clients and appointments are inserted with SQL.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "migrated_database.h"
#include "repository/context.h"
#include "repository/dispatcher.h"
#include "repository/repository_error.h"
#include "repository/time.h"
#include "support/temp_dir.h"
#include "util/json.h"

namespace tolvane::repository::testing {

class PetsFixture : public ::testing::Test {
 protected:
  PetsFixture()
      : connection_(database_.connect()), context_{database_.path(), files_ / "attachments", files_ / "exports"} {
    std::filesystem::create_directories(context_.attachments_directory);
  }
  ~PetsFixture() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The public id of a new client.
  std::string insert_client(std::string_view first_name, std::string_view last_name = "Moss",
                            std::string_view preferred_name = "", std::string_view status = "active") {
    connection_
        .prepare(
            "INSERT INTO clients (first_name,last_name,preferred_name,account_status,archived_at) "
            "VALUES (?1,?2,?3,?4,CASE WHEN ?4='archived' THEN 1 END)")
        .bind_all(first_name, last_name, preferred_name, status)
        .run();
    return text("SELECT public_id FROM clients WHERE id=" + std::to_string(connection_.last_insert_rowid()));
  }

  // The public id of a new appointment of the pet, on a fixed day.
  std::string insert_appointment(std::string_view pet_id) {
    connection_
        .prepare(
            "INSERT INTO appointments (client_id,pet_id,scheduled_date_local,starts_at,ends_at,timezone) "
            "SELECT client_id,id,'2025-03-14',1741950000000,1741953600000,'UTC' FROM pets WHERE public_id=?1")
        .bind_all(pet_id)
        .run();
    return text("SELECT public_id FROM appointments WHERE id=" + std::to_string(connection_.last_insert_rowid()));
  }

  // A pet of `client_id` made by createPet from a small profile with `changes` over it.
  Json create_pet(const std::string& client_id, const Json& changes = Json::object()) {
    Json profile = {{"clientId", client_id}, {"name", "Rex"},       {"species", "dog"},
                    {"breed", "Poodle"},     {"mixedBreed", false}, {"sex", "male"}};
    profile.update(changes);
    return call("createPet", Json::array({profile}));
  }

  RepositoryResult<Json> dispatch(std::string_view operation, const Json& arguments) {
    return dispatch_repository_operation(context_, operation, arguments);
  }

  // The result of an operation that must succeed.
  Json call(std::string_view operation, const Json& arguments) {
    auto result = dispatch(operation, arguments);
    EXPECT_TRUE(result) << operation << ": " << repository_error_display(result.error());
    return result ? *result : Json();
  }

  // The sentence the page shows for an operation that must fail.
  std::string failure(std::string_view operation, const Json& arguments) {
    auto result = dispatch(operation, arguments);
    EXPECT_FALSE(result) << operation << " succeeded: " << (result ? result->dump() : "");
    return result ? std::string() : repository_error_user_message(result.error());
  }

  std::int64_t count(const std::string& sql) { return connection_.query_int64(sql); }

  std::string text(const std::string& sql) {
    auto select = connection_.prepare(sql);
    EXPECT_TRUE(select.step()) << sql;
    return select.column_text(0);
  }

  testing::MigratedDatabase database_;
  tolvane::testing::TempDir files_;
  database::Connection connection_;
  RepositoryContext context_;
};

}  // namespace tolvane::repository::testing
