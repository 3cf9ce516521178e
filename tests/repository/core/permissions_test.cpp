/*
 * Builds staff, roles and grants in a migrated database and asks staff_has_permission whether a
 * member holds a permission code. The fixture keeps one connection for writing rows, while the
 * questions go by file path and so see what has been stored there. A yes takes an active member
 * with an active role that grants the code. An unknown member or code gives a no, whereas a
 * database that cannot be read gives an error.
 */
#include "repository/core/permissions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "database/connection.h"
#include "support/migrated_database_copy.h"
#include "support/temp_dir.h"

namespace tolvane::repository {
namespace {

// Nothing here inserts roles 1 to 3, so these ids must match the rows that the migrations create.
// The fixture takes 4 for its own role.
constexpr int kOwnerAdmin = 1;
constexpr int kReceptionist = 2;
constexpr int kGroomer = 3;

class StaffPermissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tolvane::testing::write_migrated_database(database_file_);
    auto opened = database::open_connection(database_file_);
    ASSERT_TRUE(opened);
    connection_.emplace(std::move(*opened));
    // A role of the shop's own that has been switched off, still granting settings.manage.
    connection_->exec(
        "INSERT INTO roles (id, code, display_name, is_active) VALUES (4, 'manager', 'Manager', 0);"
        "INSERT INTO role_permissions (role_id, permission_id) SELECT 4, id FROM permissions WHERE code = "
        "'settings.manage';");
  }

  // Adds a member with `roles`; its public id is `name` padded to 32 characters.
  std::string add_staff(const std::string& name, std::initializer_list<int> roles, bool active = true) {
    // "owner" becomes "owner" followed by 27 zeros. Two members added under one name in the same
    // test would share a public id.
    const std::string public_id = (name + std::string(32, '0')).substr(0, 32);
    connection_
        ->prepare(
            "INSERT INTO staff (public_id, first_name, display_name, status, deactivated_at) "
            "VALUES (?1, ?2, ?2, ?3, ?4)")
        .bind_all(public_id, name, active ? "active" : "inactive",
                  active ? std::optional<std::int64_t>() : std::optional<std::int64_t>(1'700'000'000'000))
        .run();
    // Read this before the loop, since each staff_roles insert can change the connection's last
    // row id.
    const std::int64_t staff_id = connection_->last_insert_rowid();
    for (int role : roles)
      connection_->prepare("INSERT INTO staff_roles (staff_id, role_id) VALUES (?1, ?2)")
          .bind_all(staff_id, role)
          .run();
    return public_id;
  }

  // An error is recorded as a test failure before false is returned, so a test that expects a no
  // cannot pass because the lookup broke.
  bool allowed(const std::string& staff, const char* permission) {
    auto answer = staff_has_permission(database_file_, staff, permission);
    EXPECT_TRUE(answer) << answer.error().technical_text();
    return answer && *answer;
  }

  // Declaration order matters: the path is built from dir_, and connection_, being last, is
  // destroyed before the directory object.
  tolvane::testing::TempDir dir_;
  std::filesystem::path database_file_ = dir_ / "tolvane.sqlite3";
  std::optional<database::Connection> connection_;
};

TEST_F(StaffPermissionTest, AnActiveMemberHoldsThePermissionsOfItsRoles) {
  const auto owner = add_staff("owner", {kOwnerAdmin});
  const auto groomer = add_staff("groomer", {kGroomer});
  // Two roles add up: each one supplies a permission that this member would otherwise lack.
  const auto front_desk = add_staff("desk", {kReceptionist, kGroomer});

  EXPECT_TRUE(allowed(owner, "settings.manage"));
  EXPECT_TRUE(allowed(owner, "data.manage"));
  EXPECT_FALSE(allowed(groomer, "settings.manage"));
  EXPECT_FALSE(allowed(groomer, "messages.write"));
  EXPECT_TRUE(allowed(groomer, "grooming.own"));
  EXPECT_TRUE(allowed(front_desk, "messages.write"));  // through the receptionist role
  EXPECT_TRUE(allowed(front_desk, "grooming.own"));    // through the groomer role
  EXPECT_FALSE(allowed(front_desk, "staff.manage"));
  for (const char* code :
       {"clients.read", "clients.write", "pets.read", "pets.write", "schedule.read", "schedule.write", "check_in.write",
        "grooming.own", "grooming.all", "checkout.write", "messages.write", "reports.read", "staff.manage",
        "services.manage", "settings.manage", "data.manage", "audit.read"})
    EXPECT_TRUE(allowed(owner, code)) << code;
  // Codes are compared exactly, so a capital letter is enough for a no, even for the owner.
  EXPECT_FALSE(allowed(owner, "Settings.manage"));
  EXPECT_FALSE(allowed(owner, "unknown.permission"));
}

// The owner role stays assigned, so the refusal comes from the member's own state.
TEST_F(StaffPermissionTest, ADeactivatedMemberHoldsNoPermission) {
  const auto former_owner = add_staff("former", {kOwnerAdmin}, false);
  for (const char* permission : {"settings.manage", "staff.manage", "data.manage", "clients.read"})
    EXPECT_FALSE(allowed(former_owner, permission)) << permission;
}

TEST_F(StaffPermissionTest, ASwitchedOffRoleGrantsNothing) {
  const auto manager = add_staff("manager", {4});
  const auto manager_and_groomer = add_staff("both", {4, kGroomer});
  EXPECT_FALSE(allowed(manager, "settings.manage"));
  EXPECT_FALSE(allowed(manager_and_groomer, "settings.manage"));
  EXPECT_TRUE(allowed(manager_and_groomer, "schedule.read"));

  // No grant or assignment changes here. The flag alone turns the earlier no into a yes.
  connection_->exec("UPDATE roles SET is_active = 1 WHERE id = 4");
  EXPECT_TRUE(allowed(manager, "settings.manage"));
}

TEST_F(StaffPermissionTest, AnUnknownMemberHoldsNothing) {
  // Someone does hold the permission, so the refusals below concern the ids asked for.
  add_staff("owner", {kOwnerAdmin});
  EXPECT_FALSE(allowed(std::string(32, 'f'), "settings.manage"));
  EXPECT_FALSE(allowed("", "settings.manage"));
}

TEST_F(StaffPermissionTest, ADatabaseThatCannotBeReadIsAnError) {
  // EXPECT_FALSE looks at the result, not at the answer inside it. A successful "no" would
  // therefore fail these checks.
  EXPECT_FALSE(staff_has_permission(dir_ / "no-such-folder" / "tolvane.sqlite3", std::string(32, '0'), "staff.manage"));
  // The test never writes this file, so it has no tables to answer from.
  const auto empty_file = dir_ / "empty.sqlite3";
  EXPECT_FALSE(staff_has_permission(empty_file, std::string(32, '0'), "staff.manage"));
}

}  // namespace
}  // namespace tolvane::repository
